#include "transfer_worker/app/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include "platform/wake_event.h"

namespace transfer_worker::app {
namespace {

// What the signal handler may touch: a flag, the write end of a pipe and
// a copy of the line's wake event. The flag and the copy are read and set on
// other threads than the one the signal reaches: lock-free atomics, which a
// handler may use, rather than volatile.
struct SignalState {
    std::atomic<int> requested{0};
    int wakeUp = -1;
    std::atomic<int> lineWake{-1};
};
static_assert(std::atomic<int>::is_always_lock_free);
SignalState signalState;

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    signalState.requested = 1;
    const char byte = 1;
    if (signalState.wakeUp >= 0)
        (void)!::write(signalState.wakeUp, &byte, 1);
    const std::uint64_t wake = 1;
    if (const int lineWake = signalState.lineWake; lineWake >= 0)
        (void)!::write(lineWake, &wake, sizeof wake);
    errno = savedErrno;
}

} // namespace

std::unique_ptr<Termination> Termination::install()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    signalState.wakeUp = ends[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A hang-up (the terminal or session of the caller went away) ends the
    // worker as an end request does, never in the middle of a run.
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0 ||
        ::sigaction(SIGHUP, &action, nullptr) != 0) {
        const int error = errno;
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        signalState.wakeUp = -1;
        ::close(ends[0]);
        ::close(ends[1]);
        errno = error;
        return nullptr;
    }
    return std::unique_ptr<Termination>(new Termination(ends[0]));
}

Termination::Termination(int readEnd) : m_readEnd(readEnd), m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this))
{
    // Reached once the run that was going on has ended: the event loop is
    // back.
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
}

bool Termination::requested()
{
    return signalState.requested != 0;
}

bool Termination::alsoWake(const platform::WakeEvent& wake)
{
    // Never closed, as the pipe: a late signal must not write into a
    // descriptor that was closed and reused. The process has one wake event.
    if (signalState.lineWake >= 0)
        return true;
    const int copy = ::fcntl(wake.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    signalState.lineWake = copy;
    return true;
}

} // namespace transfer_worker::app
