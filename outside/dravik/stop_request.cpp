#include "stop_request.h"

#include <csignal>
#include <cstdio>

#include "platform/stop_signals.h"

namespace dravik {

void installStopHandlers()
{
    // Without them a stop ends the run at once, as a kill does, which the
    // run's start line already covers; the run itself can still go on.
    if (const auto caught = platform::catchStopSignals(); !caught)
        std::fprintf(stderr, "dravik: %s; a stop ends the run at once\n", caught.error().message.c_str());
    ::signal(SIGXFSZ, SIG_IGN);
}

int stopSignal() { return platform::stopSignal(); }

} // namespace dravik
