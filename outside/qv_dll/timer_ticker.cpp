/*
 * Runs a thread that calls onTick once a tick while counting is on. setCounting and the destructor
 * change their flags under m_mutex and then wake the thread, which sleeps on m_wake until the next
 * tick, a flag change or the stop.
 */
#include "outside/qv_dll/timer_ticker.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace qv_dll {

std::chrono::milliseconds tickFromEnvironment()
{
    constexpr std::chrono::milliseconds Default(100);
    const char* text = std::getenv("ECR_TICK_MS");
    if (text == nullptr)
        return Default;
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be a number from 1 to 1000: "12ms" stops early, while "0" and "1001"
    // fall outside, so each gives 100 ms.
    if (error != std::errc() || stop != end || value < 1 || value > 1000)
        return Default;
    return std::chrono::milliseconds(value);
}

TimerTicker::TimerTicker(std::chrono::milliseconds tick, std::function<void()> onTick)
    : m_tick(tick), m_onTick(std::move(onTick))
{
    m_thread = std::thread([this] { run(); });
}

TimerTicker::~TimerTicker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TimerTicker::setCounting(bool on)
{
    {
        std::lock_guard lock(m_mutex);
        m_counting = on;
    }
    m_wake.notify_all();
}

bool TimerTicker::counting() const
{
    std::lock_guard lock(m_mutex);
    return m_counting;
}

void TimerTicker::run()
{
    std::unique_lock lock(m_mutex);
    auto next = std::chrono::steady_clock::now() + m_tick;
    while (!m_stopping) {
        if (!m_counting) {
            m_wake.wait(lock, [this] { return m_stopping || m_counting; });
            // The first tick comes a full tick after counting is switched on.
            next = std::chrono::steady_clock::now() + m_tick;
            continue;
        }
        if (m_wake.wait_until(lock, next, [this] { return m_stopping || !m_counting; }))
            continue;
        // Ticks keep their pace, but a stalled process does not catch up
        // with a burst of ticks that would end the worker's waits early.
        next += m_tick;
        // With a 100 ms tick, a 350 ms stall leaves next 250 ms in the past, so it becomes now
        // plus 100 ms.
        if (const auto now = std::chrono::steady_clock::now(); next < now)
            next = now + m_tick;
        // onTick runs unlocked so that it may call setCounting or counting without deadlock.
        lock.unlock();
        m_onTick();
        lock.lock();
    }
}

} // namespace qv_dll
