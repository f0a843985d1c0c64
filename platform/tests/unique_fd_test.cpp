#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor of the test's own to hand over; nothing else in the test
// opens one meanwhile, so a closed number is not taken again under our eyes.
int openDescriptor()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesOnceWhereverItWasMovedTo)
{
    const int first = openDescriptor();
    const int second = openDescriptor();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        platform::UniqueFd owner(first);
        platform::UniqueFd moved(std::move(owner));
        EXPECT_FALSE(owner.valid());
        EXPECT_EQ(moved.get(), first);

        platform::UniqueFd other(second);
        other = std::move(moved); // lets go of second, takes first
        EXPECT_FALSE(isOpen(second));
        EXPECT_TRUE(isOpen(first));
        EXPECT_FALSE(moved);
    }
    EXPECT_FALSE(isOpen(first));
}

TEST(UniqueFd, ReleaseHandsOverAndResetReportsTheClose)
{
    const int fd = openDescriptor();
    ASSERT_GE(fd, 0);
    platform::UniqueFd owner(fd);
    const int released = owner.release();
    EXPECT_EQ(released, fd);
    EXPECT_FALSE(owner.valid());
    EXPECT_TRUE(isOpen(fd));
    EXPECT_EQ(owner.reset(), 0) << "holding none, there is nothing to close";

    ASSERT_EQ(owner.reset(released), 0);
    EXPECT_EQ(owner.get(), fd);
    EXPECT_EQ(owner.reset(), 0);
    EXPECT_FALSE(isOpen(fd));
    EXPECT_EQ(owner.get(), -1);

    // A failed close reaches the caller with its errno, and the number is not
    // held any longer.
    platform::UniqueFd stale(openDescriptor());
    ASSERT_TRUE(stale);
    ASSERT_EQ(::close(stale.get()), 0);
    errno = 0;
    EXPECT_EQ(stale.reset(), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(stale.valid());
}

// A caller reports errno after its descriptor went out of scope; the close
// on the way out must not replace the cause.
TEST(UniqueFd, DestructorKeepsErrno)
{
    const int fd = openDescriptor();
    ASSERT_GE(fd, 0);
    {
        platform::UniqueFd owner(fd);
        platform::UniqueFd closedBehindItsBack(openDescriptor());
        ASSERT_EQ(::close(closedBehindItsBack.get()), 0); // its own close fails: EBADF
        errno = ENOSPC;
    }
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFd, NegativeNumbersAreNone)
{
    platform::UniqueFd none(-5);
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.get(), -1);
    EXPECT_EQ(none.reset(-2), 0);
    EXPECT_EQ(none.get(), -1);
}

} // namespace
