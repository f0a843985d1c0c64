#include "composer/app/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "composer/core/movement.h"

namespace composer {
namespace {

// Window key codes of the keys the windows react to; 0 for the others.
int keyCodeOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    default: return 0;
    }
}

int shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? shift::Shift : 0) | (modifiers & Qt::ControlModifier ? shift::Ctrl : 0) |
           (modifiers & Qt::AltModifier ? shift::Alt : 0);
}

} // namespace

KeyPreview::KeyPreview(QWidget* window, KeyDown keyDown)
    : QObject(window), m_window(window), m_keyDown(std::move(keyDown))
{
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key that a control does not take travels on to its parents: it is
    // seen once, where it first arrives (the control with the focus). The
    // window's own focus control counts, not the application's: a window
    // left inactive (after a message box without a window manager) still
    // gets keys, and the application then has no focus or another's.
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != m_window)
        return false;
    QWidget* focus = m_window->focusWidget();
    const bool first = focus ? receiver == focus : receiver == m_window;
    if (first) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        m_keyDown(keyCodeOf(key->key()), shiftStateOf(key->modifiers()));
    }
    return false; // the key goes on to its control
}

} // namespace composer
