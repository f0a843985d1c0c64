// qvctl: runs command files through the communication library as the
// command sender does, prints each result code on a line of its own and
// exits with 0 only when every result is 0. SIGINT or SIGTERM during a run
// asks the run to stop (it then ends with its stop result).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/qvctl/qvctl_driver.h"

namespace {

std::atomic<bool> stopRequested {false};

void requestStop(int)
{
    stopRequested.store(true);
}

} // namespace

int main(int argc, char** argv)
{
    auto request = qvctl::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!request) {
        std::fprintf(stderr, "%s\n", request.error().message.c_str());
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    const std::vector<int> results = qvctl::drive(qvctl::libraryFunctions(), *request, stopRequested);
    bool allDone = results.size() == request->files.size();
    for (const int result : results) {
        std::printf("%d\n", result);
        allDone = allDone && result == 0;
    }
    std::fflush(stdout);
    return allDone ? 0 : 1;
}
