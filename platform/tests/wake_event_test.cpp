/*
 * Tests the wake event: that signals before a clear collapse into one pending readiness, that
 * adopting a descriptor by number accepts only an eventfd, and that a number taken from an
 * environment variable goes through the same adoption. Readiness is checked by polling the event's
 * descriptor with a zero timeout, so no test reads the descriptor or blocks on it.
 */
#include "platform/wake_event.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"

namespace {

bool pending(const platform::WakeEvent& event)
{
    // With a zero timeout poll answers at once: 1 when the descriptor is readable, which for an
    // eventfd means its count is above zero.
    pollfd entry {event.descriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

TEST(WakeEvent, WakesAddUpToOneAndClearTakesThem)
{
    auto event = platform::WakeEvent::create();
    ASSERT_TRUE(event) << event.error().message;
    EXPECT_FALSE(pending(*event));
    ASSERT_TRUE(event->signal().ok());
    // The two signals add 2 to the counter; a single clear reads the whole count back to zero, so
    // no readiness is left.
    ASSERT_TRUE(event->signal().ok());
    EXPECT_TRUE(pending(*event));
    event->clear();
    EXPECT_FALSE(pending(*event));
    event->clear(); // nothing pending: no block, no harm
    EXPECT_FALSE(pending(*event));
}

// The child names the descriptor by number in its environment; whatever the
// number turns out to be, only an eventfd is taken (never read from a file,
// a pipe or a socket of the program's own).
TEST(WakeEvent, AdoptsOnlyAnEventfdAndKeepsItFromFurtherChildren)
{
    ecr_testing::TempFolder folder;
    const std::string file = (folder.path() / "f").string();
    const int regular = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    // A number that was open a moment ago and is free now, so adopt has to ask the kernel rather
    // than trust the number.
    const int closed = ::dup(regular);
    ::close(closed);
    // Every case is expected to fail with EBADF. -1 fails before any lookup. The file and the pipe
    // end have /proc links that name no eventfd. The closed number and 1 << 20 have no link at
    // all.
    for (int refused : {-1, regular, pipeEnds[0], closed, 1 << 20}) {
        auto adopted = platform::WakeEvent::adopt(refused);
        EXPECT_EQ(adopted ? 0 : adopted.error().code, EBADF) << refused;
    }
    EXPECT_NE(::fcntl(regular, F_GETFD), -1) << "a refused descriptor stays open";
    ::close(regular);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    auto created = platform::WakeEvent::create();
    ASSERT_TRUE(created);
    // A duplicate made by dup has no close-on-exec flag, so adopt has to set it, as checked right
    // after adopting.
    const int inherited = ::dup(created->descriptor()); // as exec leaves it: no close-on-exec
    ASSERT_EQ(::fcntl(inherited, F_GETFD) & FD_CLOEXEC, 0);
    auto adopted = platform::WakeEvent::adopt(inherited);
    ASSERT_TRUE(adopted) << adopted.error().message;
    EXPECT_NE(::fcntl(inherited, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_TRUE(created->signal().ok());
    // created and inherited refer to one eventfd, so a signal through one is seen through the
    // other.
    EXPECT_TRUE(pending(*adopted)) << "one event, two descriptors";
}

TEST(WakeEvent, FromEnvironment)
{
    auto created = platform::WakeEvent::create();
    ASSERT_TRUE(created);
    const int inherited = ::dup(created->descriptor());
    struct Case {
        const char* value; // nullptr: unset
        int code;          // 0: adopted
    };
    const std::string number = std::to_string(inherited);
    // An unset variable gives ENOENT. "", "x" and "7x" fail parsing. "-3" parses but is negative.
    // "2" is standard error, no eventfd. Each of these gives EBADF, and only the inherited number
    // is adopted.
    const Case cases[] = {
        {nullptr, ENOENT}, {"", EBADF}, {"x", EBADF}, {"7x", EBADF}, {"-3", EBADF}, {"2", EBADF}, {number.c_str(), 0},
    };
    for (const Case& c : cases) {
        const ecr_testing::ScopedEnvironmentVariable variable(
            "ECR_WAKE_TEST", c.value != nullptr ? std::optional<std::string>(c.value) : std::nullopt);
        auto adopted = platform::WakeEvent::fromEnvironment("ECR_WAKE_TEST");
        EXPECT_EQ(adopted ? 0 : adopted.error().code, c.code) << (c.value ? c.value : "unset");
    }
}

} // namespace
