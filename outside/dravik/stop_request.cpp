#include "stop_request.h"

#include <csignal>
#include <initializer_list>

namespace dravik {
namespace {

// The one value a signal handler shares with the run.
volatile std::sig_atomic_t requestedStop = 0;

void noteStop(int signal) { requestedStop = signal; }

} // namespace

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
        sigaddset(&stops, signal);
    }
    // A caller that blocked them must still be able to stop the run; one
    // that came before this point is taken now.
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);
}

int stopSignal() { return requestedStop; }

} // namespace dravik
