#include "composer/app/file_list_box.h"

#include <QSignalBlocker>

namespace composer {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::focusInEvent(QFocusEvent* event)
{
    if (currentItem()) {
        QListWidget::focusInEvent(event);
        return;
    }
    // The row Qt makes current is never announced and is taken back: the
    // first key that moves in the list then picks its first file.
    const QSignalBlocker quiet(this);
    QListWidget::focusInEvent(event);
    setCurrentRow(-1);
}

} // namespace composer
