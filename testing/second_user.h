#pragma once
// Two users of one machine for a test run as root: user ids that no account
// (most likely) uses, one pair per test process, the test's folders handed
// over to the first, and what the second one does, done as that user in a
// child process. Programs run as the first user through ProgramStart::user.
// Only root can act as another user: secondUserSkipReason() says why a test
// cannot run otherwise.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace ecr_testing {

// The user a test runs its programs as, and the other user of the machine.
inline uid_t firstTestUser()
{
    return static_cast<uid_t>(62000 + ::getpid() % 1500 * 2);
}
inline uid_t secondTestUser()
{
    return firstTestUser() + 1;
}

// Empty when this process can act as other users; else why it cannot.
inline std::string secondUserSkipReason()
{
    return ::geteuid() == 0 ? std::string() : "only root can act as a second user of the machine";
}

// Gives path and everything below it to user (owner, and the user's own
// group of the same number).
inline void handOverTree(const std::filesystem::path& path, uid_t user)
{
    auto give = [user](const std::filesystem::path& one) {
        if (::lchown(one.c_str(), user, user) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + one.string());
    };
    give(path);
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path)))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            give(entry.path());
}

// Runs act in a child process as user (the user's own group, no other);
// true when it could become the user and act returned true. act must not
// use GoogleTest's assertions: it runs in another process.
inline bool runAsUser(uid_t user, const std::function<bool()>& act)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(act() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ecr_testing
