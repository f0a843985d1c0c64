#pragma once
// Input as the window system delivers it: to the top-level window, which
// hands keys to its focus control and clicks to the control under the
// pointer, so every event filter on the way sees them as the spontaneous
// events they are. Sent straight to a control, they would pass a filter
// that drops the window system's events (and with it a dead window).
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ecr_testing {

// Types text into the focus control of widget's top-level window.
inline void typeInWindow(QWidget& widget, const QString& text)
{
    QWindow* window = widget.window()->windowHandle();
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

inline void pressInWindow(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget.window()->windowHandle(), key, modifiers);
}

// Clicks the middle of control through its top-level window.
inline void clickInWindow(QWidget& control, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* top = control.window();
    QTest::mouseClick(top->windowHandle(), button, {}, control.mapTo(top, control.rect().center()));
}

} // namespace ecr_testing
