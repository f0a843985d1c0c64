#pragma once
// For tests: a clock that never sleeps. A wait advances the time of day and
// is written into the shared call log ("sleep(1000)"); the poll timer only
// records whether it runs and at which interval.
#include <chrono>
#include <string>
#include <vector>

#include "command_sender/core/clock.h"

namespace command_sender::testing {

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::vector<std::string>& log, float secondsOfDay = 36000.0f)
        : m_log(log), m_secondsOfDay(secondsOfDay)
    {
    }

    void sleep(std::chrono::milliseconds duration) override
    {
        m_log.push_back("sleep(" + std::to_string(duration.count()) + ")");
        advance(duration);
    }
    float secondsOfDay() override { return m_secondsOfDay; }

    // Moves the time of day on, wrapping at midnight.
    void advance(std::chrono::milliseconds duration)
    {
        m_secondsOfDay += static_cast<float>(duration.count()) / 1000.0f;
        if (m_secondsOfDay >= 86400.0f)
            m_secondsOfDay -= 86400.0f;
    }

private:
    std::vector<std::string>& m_log;
    float m_secondsOfDay;
};

class FakePollTimer final : public PollTimer {
public:
    void start(std::chrono::milliseconds interval) override
    {
        running = true;
        this->interval = interval;
    }
    void stop() override { running = false; }

    bool running = false;
    std::chrono::milliseconds interval{0};
};

} // namespace command_sender::testing
