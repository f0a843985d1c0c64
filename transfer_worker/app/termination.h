#pragma once
// The worker's end on SIGTERM, SIGINT or SIGHUP (the controlling process
// died, or ended it). The handler only marks the request, wakes the event
// loop and signals the wake event that the run's waits on the line watch
// (platform/stop_signals.h); the run that is going on sees the line down
// and a stop at its next look, ends as a stopped run does (RTS dropped, hung
// up, the port's exclusive mode cleared and the port closed), and then the
// event loop ends the program, which releases the shared objects on its way
// out.
#include <memory>

namespace platform {
class StopRequests;
class WakeEvent;
} // namespace platform

namespace transfer_worker::app {

class Termination {
public:
    // Installs the handlers; nothing, with errno set, when that failed (the
    // signals then end the program at once).
    static std::unique_ptr<Termination> install();
    ~Termination();

    // Whether an end was asked for; safe from any thread.
    static bool requested();
    // An end request signals wake too, so a wait on the line ends at once
    // whichever thread the signal reaches. False, with errno set, when that
    // cannot be arranged: the waits then see the end when their time is up.
    static bool alsoWake(const platform::WakeEvent& wake);

private:
    explicit Termination(std::unique_ptr<platform::StopRequests> requests);
    std::unique_ptr<platform::StopRequests> m_requests;
};

} // namespace transfer_worker::app
