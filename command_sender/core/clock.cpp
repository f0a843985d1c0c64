/*
 * SystemClock waits with sleep_for and counts seconds since local midnight from localtime_r plus
 * the sub-second part of now; 13:02:05.25 gives 46800 + 120 + 5 + 0.25 = 46925.25.
 */
#include "command_sender/core/clock.h"

#include <ctime>
#include <thread>

namespace command_sender {

void SystemClock::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

float SystemClock::secondsOfDay()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

} // namespace command_sender
