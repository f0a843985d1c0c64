/*
 * Drives the core's poll timer with a QTimer whose timeout calls the given handler.
 */
#include "command_sender/app/qt_poll_timer.h"

namespace command_sender::app {

QtPollTimer::QtPollTimer(std::function<void()> onTick, std::chrono::milliseconds override) : m_override(override)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this, onTick = std::move(onTick)] {
        if (m_timer.isActive())
            onTick();
    });
}

void QtPollTimer::start(std::chrono::milliseconds interval)
{
    // Any positive override replaces the asked interval: with an override of 20 ms, start(1000 ms)
    // ticks every 20 ms.
    m_timer.start(m_override.count() > 0 ? m_override : interval);
}

} // namespace command_sender::app
