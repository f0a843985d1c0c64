#pragma once
// The library's file list: a list whose current row is only ever the user's
// choice. A Qt list without a current row makes its first row current when
// it takes the focus, which would check and preview a file nobody picked.
#include <QListWidget>

namespace composer {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace composer
