#pragma once
// A system call that a signal interrupts before it did anything fails with
// EINTR and is simply made again; every other outcome is handed back as the
// call gave it, errno included.
#include <cerrno>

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

} // namespace platform
