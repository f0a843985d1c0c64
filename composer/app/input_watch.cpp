/*
 * Installs an application-wide event filter that calls the given function on each mouse press,
 * double click, key press and wheel event.
 */
#include "composer/app/input_watch.h"

#include <QCoreApplication>
#include <QEvent>

namespace composer {

InputWatch::InputWatch(QObject* parent, std::function<void()> beforeInput)
    : QObject(parent), m_beforeInput(std::move(beforeInput))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputWatch::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        m_beforeInput();
        break;
    default:
        break;
    }
    // Returning false lets every event go on to its target; the watch only observes.
    return false;
}

} // namespace composer
