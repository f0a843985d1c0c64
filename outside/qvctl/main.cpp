// qvctl: runs command files through the communication library as the
// command sender does, prints each result code on a line of its own and
// exits with 0 only when every result is 0; each result that is not 0 is
// said in words on standard error. SIGINT or SIGTERM during a run
// asks the run to stop (it then ends with its stop result).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/qvctl/qvctl_driver.h"
#include "outside/qvctl/result_words.h"
#include "platform/standard_streams.h"

namespace {

std::atomic<bool> stopRequested {false};

void requestStop(int)
{
    stopRequested.store(true);
}

} // namespace

int main(int argc, char** argv)
{
    platform::openStandardStreams();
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
    const bool allRan = results.size() == request->files.size();
    bool allDone = allRan;
    for (std::size_t i = 0; i < results.size(); ++i) {
        std::printf("%d\n", results[i]);
        allDone = allDone && results[i] == 0;
        // A shorter list ends with the step that failed before the runs.
        if (results[i] != 0) {
            const std::string what = allRan ? request->files[i] : std::string("the transfer");
            std::fprintf(stderr, "qvctl: %s: %d: %s\n", what.c_str(), results[i], qvctl::resultInWords(results[i]).c_str());
        }
    }
    // A caller reads the codes: ones that never reached it are no success.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (!flushed || std::ferror(stdout)) {
        std::fprintf(stderr, "qvctl: the result codes cannot be written: %s\n",
                     error != 0 ? std::strerror(error) : "a write failed");
        return 1;
    }
    return allDone ? 0 : 1;
}
