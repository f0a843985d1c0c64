#pragma once
// The core's poll timer on a QTimer: each expiry calls the window's handler.
// Stopping it drops a tick already due, because the handler runs only from
// the timer's own timeout while it is active.
#include <QTimer>
#include <chrono>
#include <functional>

#include "command_sender/core/clock.h"

namespace command_sender::app {

class QtPollTimer final : public PollTimer {
public:
    // override: when not 0, used in place of every interval asked for (tests).
    QtPollTimer(std::function<void()> onTick, std::chrono::milliseconds override);

    void start(std::chrono::milliseconds interval) override;
    void stop() override { m_timer.stop(); }
    bool running() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::chrono::milliseconds m_override;
};

} // namespace command_sender::app
