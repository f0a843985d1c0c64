#pragma once
// Key preview: a window that sees every key meant for one of its controls
// before the control does, as a key-down of the window with the window key
// code and shift state. The key still goes on to its control afterwards.
#include <QObject>
#include <functional>

class QWidget;

namespace composer {

class KeyPreview : public QObject {
public:
    using KeyDown = std::function<void(int keyCode, int shiftState)>;

    // A child of window; watches the whole application while it lives.
    KeyPreview(QWidget* window, KeyDown keyDown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    KeyDown m_keyDown;
};

} // namespace composer
