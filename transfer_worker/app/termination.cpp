#include "transfer_worker/app/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace transfer_worker::app {
namespace {

// What the signal handler may touch: a flag and the write end of a pipe.
struct SignalState {
    volatile std::sig_atomic_t requested = 0;
    int wakeUp = -1;
};
SignalState signalState;

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    signalState.requested = 1;
    const char byte = 1;
    if (signalState.wakeUp >= 0)
        (void)!::write(signalState.wakeUp, &byte, 1);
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
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0) {
        const int error = errno;
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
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

} // namespace transfer_worker::app
