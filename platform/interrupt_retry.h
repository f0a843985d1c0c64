#pragma once
// A system call that a signal interrupts before it did anything fails with
// EINTR and is simply made again; every other outcome is handed back as the
// call gave it, errno included.
#include <cerrno>
#include <time.h>

namespace platform {

// call: a callable returning what the system call returns (-1 on failure).
template <typename Call>
auto retryOnInterrupt(Call&& call) -> decltype(call())
{
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// Sleeps for the whole of milliseconds (none when negative), however many
// signals arrive: an interrupted nanosleep leaves the time still to sleep in
// its argument, and the call made again sleeps just that.
inline void sleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    timespec pause {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    retryOnInterrupt([&] { return ::nanosleep(&pause, &pause); });
}

} // namespace platform
