#include "transfer_worker/app/caller_watch.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/interrupt_retry.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::app {
namespace {

// Without a pidfd the parent is looked at this often.
constexpr int ParentLookMilliseconds = 500;

void endAsTerminated()
{
    ::kill(::getpid(), SIGTERM);
}

void awaitEnd(int pidfd, pid_t caller)
{
    if (pidfd >= 0) {
        pollfd entry {pidfd, POLLIN, 0};
        platform::retryOnInterrupt([&] { return ::poll(&entry, 1, -1); });
        ::close(pidfd);
    } else {
        while (::getppid() == caller)
            ::usleep(ParentLookMilliseconds * 1000);
    }
    endAsTerminated();
}

} // namespace

bool watchCallerProcess()
{
    const char* named = std::getenv(link::CallerProcessVariable);
    if (named == nullptr)
        return false;
    pid_t caller = 0;
    const auto [end, error] = std::from_chars(named, named + std::strlen(named), caller);
    if (error != std::errc() || *end != '\0' || caller <= 1)
        return false;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, caller, 0));
    // Only the parent is watched: a caller that ended before the pidfd was
    // opened has handed its child on, and a number in the environment that
    // names another process is no caller of ours.
    if (::getppid() != caller) {
        if (pidfd >= 0)
            ::close(pidfd);
        endAsTerminated();
        return true;
    }
    std::thread(awaitEnd, pidfd, caller).detach();
    return true;
}

} // namespace transfer_worker::app
