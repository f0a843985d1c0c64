#pragma once
// Key handling of the command sender's entry boxes: Enter moves the focus to
// the next control, and a digits-only box lets only digits and Backspace
// through (the core's FilterKey decides).
#include <QObject>

class QLineEdit;

namespace command_sender::app {

class KeyFilter final : public QObject {
public:
    KeyFilter(QLineEdit& box, bool anyKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& m_box;
    bool m_anyKey;
};

} // namespace command_sender::app
