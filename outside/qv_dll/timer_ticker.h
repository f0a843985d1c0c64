#pragma once
// The clock of a transfer's shared timers: a thread of its own that calls
// onTick once a tick while counting is on. The worker switches counting on
// and off with its timer start and stop messages.
//
// The tick is 100 ms; the environment variable ECR_TICK_MS (1 to 1000) sets
// another, so tests need not wait out the protocol's real time-outs.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qv_dll {

// The tick: ECR_TICK_MS when it holds a number from 1 to 1000, else 100 ms.
std::chrono::milliseconds tickFromEnvironment();

class TimerTicker {
public:
    TimerTicker(std::chrono::milliseconds tick, std::function<void()> onTick);
    ~TimerTicker(); // stops the thread
    TimerTicker(const TimerTicker&) = delete;
    TimerTicker& operator=(const TimerTicker&) = delete;

    void setCounting(bool on);
    bool counting() const;

private:
    void run();

    const std::chrono::milliseconds m_tick;
    const std::function<void()> m_onTick;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_counting = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace qv_dll
