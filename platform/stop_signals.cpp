/*
 * Turns the three stop signals into a noted signal number and readable descriptors.
 * catchStopSignals makes a non-blocking pipe and installs one handler, alsoWakeOnStop gives that
 * handler a copy of a wake event, and the handler writes to both. A loop watching the pipe empties
 * it with takeStopRequests and asks stopSignal which signal came. Both setup calls share one
 * mutex, and the handler touches only the atomics.
 */
#include "platform/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "platform/wake_event.h"

namespace platform {
namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: lock-free atomics, which a handler may use and
// other threads may read, and two descriptors that are never closed.
struct SignalState {
    std::atomic<int> signal{0};
    std::atomic<int> pipeWriteEnd{-1};
    std::atomic<int> lineWake{-1};
};
static_assert(std::atomic<int>::is_always_lock_free);
SignalState signalState;

// Set up once; the pipe's read end, or the error of the first attempt.
std::mutex installMutex;
int pipeReadEnd = -1;

void onStopSignal(int signal)
{
    // The writes may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    signalState.signal = signal;
    const char byte = 1;
    if (const int pipe = signalState.pipeWriteEnd; pipe >= 0)
        (void)!::write(pipe, &byte, 1);
    const std::uint64_t wake = 1;
    if (const int lineWake = signalState.lineWake; lineWake >= 0)
        (void)!::write(lineWake, &wake, sizeof wake);
    errno = savedErrno;
}

} // namespace

Result<int> catchStopSignals()
{
    std::lock_guard lock(installMutex);
    if (pipeReadEnd >= 0)
        return pipeReadEnd;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return systemError("no pipe for the stop signals");
    // Set before any handler exists, so a signal that arrives right after sigaction already finds
    // the pipe.
    signalState.pipeWriteEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : StopSignals) {
        sigaddset(&stops, signal);
        if (::sigaction(signal, &action, nullptr) != 0) {
            const Error error = systemError("the stop signals cannot be handled");
            // All three go back to the default, including those not yet installed. The write end
            // is cleared before the close, so the handler never writes into a number that was
            // reused.
            for (int installed : StopSignals)
                ::signal(installed, SIG_DFL);
            signalState.pipeWriteEnd = -1;
            ::close(ends[0]);
            ::close(ends[1]);
            return error;
        }
    }
    ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    pipeReadEnd = ends[0];
    return pipeReadEnd;
}

int stopSignal()
{
    return signalState.signal;
}

void takeStopRequests(int descriptor)
{
    char bytes[16];
    // Reads until the non-blocking pipe is empty (-1 with EAGAIN) or closed.
    while (::read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

Status alsoWakeOnStop(const WakeEvent& wake)
{
    std::lock_guard lock(installMutex);
    // A later call keeps the first event's copy.
    if (signalState.lineWake >= 0)
        return success();
    const int copy = ::fcntl(wake.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return systemError("the wake event cannot be kept for the stop signals");
    signalState.lineWake = copy;
    return success();
}

} // namespace platform
