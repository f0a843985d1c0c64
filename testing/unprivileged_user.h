#pragma once
// Permissions and the process limit do not bind root, so a test run as root
// does its permission-sensitive part in a child process that has become an
// unprivileged user first: one run as root then covers those cases as well as
// the ones that need root. Run by any other user, the part runs in the
// test's own process, as that user already is unprivileged.
//
// The user is a spare user id that no account holds, one per test process,
// so that test programs run at once never meet in each other's per-user
// objects (shared memory, lock files, the runtime folder).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ecr_testing {

// A user id that no test and (most likely) no account uses, one per process;
// spareUserId() + 1 serves as yet another user.
inline uid_t spareUserId()
{
    return static_cast<uid_t>(61000 + ::getpid() % 3000 * 2);
}

inline bool runsAsRoot()
{
    return ::geteuid() == 0;
}

// The user a permission-sensitive part runs as: the spare user under root,
// else the one running the test.
inline uid_t unprivilegedUserId()
{
    return runsAsRoot() ? spareUserId() : ::geteuid();
}

// Gives path and everything below it to the unprivileged user, so that a
// part run as that user can work in a folder the test made; nothing to do
// when the test does not run as root.
inline void handOverToUnprivilegedUser(const std::filesystem::path& path)
{
    if (!runsAsRoot())
        return;
    const uid_t user = spareUserId();
    const auto give = [user](const std::filesystem::path& one) {
        if (::lchown(one.c_str(), user, static_cast<gid_t>(user)) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + one.string());
    };
    give(path);
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path)))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            give(entry.path());
}

namespace unprivileged_detail {

inline bool failedSince(int partsBefore)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return false;
    const ::testing::TestResult& result = *test->result();
    for (int i = partsBefore; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed())
            return true;
    return false;
}

inline int partCount()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test == nullptr ? 0 : test->result()->total_part_count();
}

} // namespace unprivileged_detail

// Runs part as the unprivileged user. Under root it runs in a child that has
// dropped every group and become the spare user (and so lost every
// capability); the child reports its own failures as they happen, and the
// test fails with them. The child is killed if it has not ended within bound.
inline void asUnprivilegedUser(const std::function<void()>& part,
                               std::chrono::seconds bound = std::chrono::seconds(120))
{
    if (!runsAsRoot()) {
        part();
        return;
    }
    const uid_t user = spareUserId();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "cannot start a child: " << std::strerror(errno);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(user)) != 0 || ::setuid(user) != 0 ||
            ::geteuid() != user) {
            std::fprintf(stderr, "cannot become user %u: %s\n", static_cast<unsigned>(user), std::strerror(errno));
            ::_exit(3);
        }
        const int before = unprivileged_detail::partCount();
        int status = 0;
        try {
            part();
            status = unprivileged_detail::failedSince(before) ? 1 : 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the part run as user %u threw: %s\n", static_cast<unsigned>(user), error.what());
            status = 2;
        } catch (...) {
            std::fprintf(stderr, "the part run as user %u threw\n", static_cast<unsigned>(user));
            status = 2;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Neither the test's tear-down nor the leak check at exit belong to
        // the child: they are the parent's.
        ::_exit(status);
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the part run as user " << user << " was still running after " << bound.count() << " s";
        return;
    }
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the part run as user " << user << " ended by signal " << WTERMSIG(status);
    else if (WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the part run as user " << user << " failed (status " << WEXITSTATUS(status)
                      << "; its failures are above)";
}

} // namespace ecr_testing
