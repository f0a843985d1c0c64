#include "platform/debug_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The switch is read once per process, so each case runs in a fresh one,
// which catches its own standard error and exits 0 when the log held the
// line exactly when expected.
void traceOneFailure(const char* debug, bool lineExpected)
{
    if (debug != nullptr)
        ::setenv("ECR_DEBUG", debug, 1);
    else
        ::unsetenv("ECR_DEBUG");
    int caught[2];
    if (::pipe(caught) != 0 || ::dup2(caught[1], STDERR_FILENO) < 0 || ::fcntl(caught[0], F_SETFL, O_NONBLOCK) != 0)
        std::exit(2);
    const platform::Status failed = platform::Error{EIO, "cannot lower RTS", EIO};
    const bool ok = platform::traceFailure(failed, "hang-up");
    const bool okToo = platform::traceFailure(platform::success(), "never logged");
    char buffer[256];
    const ssize_t count = ::read(caught[0], buffer, sizeof buffer);
    const std::string log = count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
    const bool line = log.rfind("ecr[", 0) == 0 && log.ends_with("]: hang-up: cannot lower RTS\n") &&
                      log.find('\n') == log.size() - 1;
    std::exit(!ok && okToo && line == lineExpected && (line || log.empty()) ? 0 : 1);
}

TEST(DebugLogDeathTest, IgnoredFailuresAreTracedOnlyWhenAskedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(traceOneFailure("1", true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(traceOneFailure(nullptr, false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(traceOneFailure("0", false), ::testing::ExitedWithCode(0), "");
}

} // namespace
