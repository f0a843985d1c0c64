#include "command_sender/app/key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "command_sender/core/numbers.h"

namespace command_sender::app {

KeyFilter::KeyFilter(QLineEdit& box, bool anyKey) : QObject(&box), m_box(box), m_anyKey(anyKey)
{
    box.installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_box || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int keyAscii = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        keyAscii = 13;
    else if (key->key() == Qt::Key_Backspace)
        keyAscii = 8;
    else if (key->text().size() == 1 && key->text().at(0).unicode() >= 32 && key->text().at(0).unicode() < 127)
        keyAscii = key->text().at(0).unicode();
    else
        return false; // caret movement, Delete and the like pass as they are
    const FilteredKey filtered = FilterKey(keyAscii, m_anyKey);
    if (filtered.moveFocusToNext) {
        // A key that stands for Tab moves the focus on to the next control.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_box, &tab);
        return true;
    }
    return filtered.keyAscii == 0;
}

} // namespace command_sender::app
