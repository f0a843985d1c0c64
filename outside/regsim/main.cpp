// regsim: a cash register (and optionally a Hayes modem in front of it) on a
// pseudo-terminal, for tests and for trying the suite without a register.
// Prints the serial device to use (for ECR_COM1) on its first line and runs
// until it is ended (SIGTERM, SIGINT).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "outside/regsim/pty_line.h"
#include "outside/regsim/register_port.h"
#include "outside/regsim/register_session.h"
#include "outside/regsim/regsim_options.h"
#include "outside/regsim/transcript.h"
#include "platform/standard_streams.h"

namespace {

std::atomic<bool> stopRequested {false};

void requestStop(int)
{
    stopRequested.store(true);
}

void installStopSignals()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    auto options = regsim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "regsim: %s\n", options.error().message.c_str());
        return 2;
    }
    installStopSignals();
    if (options->exitWithParent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() == 1)
            return 0;
    }
    regsim::Transcript transcript(options->transcript);
    if (!transcript.open()) {
        std::fprintf(stderr, "regsim: cannot write %s\n", options->transcript.c_str());
        return 1;
    }
    auto line = regsim::PtyLine::create();
    if (!line) {
        std::fprintf(stderr, "regsim: %s\n", line.error().message.c_str());
        return 1;
    }
    std::printf("%s\n", (*line)->slavePath().c_str());
    std::fflush(stdout);

    regsim::RegisterPort port(**line, transcript, *options, stopRequested);
    regsim::RegisterSession session(port, transcript, *options);
    try {
        session.serve();
    } catch (const regsim::Stopping&) {
    }
    return 0;
}
