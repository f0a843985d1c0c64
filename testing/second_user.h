#pragma once
// A second user of the machine for a test run as root: the unprivileged
// user of unprivileged_user.h is the user the test's programs run as (the
// folders handed over to them with handOverToUnprivilegedUser), and
// secondTestUser() is the other user, whose deeds runAsUser does in a child
// process as that user. Only root can act as another user:
// secondUserSkipReason() says why a test cannot run otherwise.
#include <cerrno>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/unprivileged_user.h"

namespace ecr_testing {

// The user a test runs its programs as, and the other user of the machine.
inline uid_t firstTestUser()
{
    return spareUserId();
}
inline uid_t secondTestUser()
{
    return spareUserId() + 1;
}

// Empty when this process can act as other users; else why it cannot.
inline std::string secondUserSkipReason()
{
    return runsAsRoot() ? std::string() : "only root can act as a second user of the machine";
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
