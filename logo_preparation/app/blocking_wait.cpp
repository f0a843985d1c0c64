#include "logo_preparation/app/blocking_wait.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace logo_preparation {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close: // the close box, clicked during the wait
        return true;
    default:
        return false;
    }
}

class InputSink final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

} // namespace

void paintBeforeBlockingWait()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}

void discardQueuedUserInput()
{
    InputSink sink;
    qApp->installEventFilter(&sink);
    // Input of the window system reaches the queue here; events posted to
    // widgets are delivered here too, each through the sink.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    qApp->removeEventFilter(&sink);
}

} // namespace logo_preparation
