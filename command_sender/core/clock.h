#pragma once
// Time as the command sender's windows use it: fixed blocking waits, the time
// of day for the dial time-out, and a repeating poll timer that a window owns.
// Controllers take these as interfaces so tests drive them with a manual
// clock and call the poll themselves.
#include <chrono>

namespace command_sender {

class Clock {
public:
    virtual ~Clock() = default;
    // Blocks the caller for a fixed time (the window does not react meanwhile).
    virtual void sleep(std::chrono::milliseconds duration) = 0;
    // Seconds since local midnight, in single precision; restarts at 0 at midnight.
    virtual float secondsOfDay() = 0;
};

// The clock of the running program.
class SystemClock final : public Clock {
public:
    void sleep(std::chrono::milliseconds duration) override;
    float secondsOfDay() override;
};

// A window's repeating timer; the window calls the controller's tick on each
// expiry. Stopping it means no further tick arrives, not even one already due.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
};

// The poll interval of the status and dialling windows.
constexpr std::chrono::milliseconds PollInterval{500};

} // namespace command_sender
