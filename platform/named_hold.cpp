/*
 * Takes a named hold by opening, or creating, the name's file in the runtime folder without
 * following a link. The file is refused unless it is a regular file owned by this user with no
 * group or other permission bits. A nonblocking exclusive flock is then placed on it. The lock
 * belongs to the open descriptor, so the kernel drops it when the NamedHold is destroyed or its
 * process ends.
 */
#include "platform/named_hold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/interrupt_retry.h"
#include "platform/named_objects.h"
#include "platform/user_names.h"

namespace platform {

Result<NamedHold> NamedHold::take(std::string_view name)
{
    auto path = sharedObjectPath(name);
    if (!path)
        return path.error();
    const std::string file = path->string();
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd && errno == ELOOP)
        return Error{ELOOP, file + " is a symbolic link; remove it and start again", ELOOP};
    if (!fd) {
        struct stat planted {};
        // When open fails with EACCES on a file that lstat shows belongs to someone else, the
        // error names that owner, since only removing the file lets a hold be taken.
        if (errno == EACCES && ::lstat(file.c_str(), &planted) == 0 && planted.st_uid != ::geteuid())
            return Error{EPERM, file + " belongs to " + describeUser(planted.st_uid) + "; remove it and start again",
                         EPERM};
        return systemError("cannot open " + file);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return systemError("cannot inspect " + file);
    if (!S_ISREG(info.st_mode))
        return Error{EINVAL, file + " is not a regular file; remove it and start again", EINVAL};
    // Whoever else may open the hold could keep it for ever. It is never
    // removed here: a holder of this user may be holding it right now.
    if (info.st_uid != ::geteuid())
        return Error{EPERM, file + " belongs to " + describeUser(info.st_uid) + "; remove it and start again", EPERM};
    if ((info.st_mode & 077) != 0)
        return Error{EPERM, file + " is open to other users; remove it and start again", EPERM};
    // LOCK_NB makes a lock already held elsewhere fail at once with EWOULDBLOCK, reported as
    // HoldBusy, instead of waiting for it.
    if (retryOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno == EWOULDBLOCK)
            return Error{HoldBusy, file + " is held by another process", errno};
        return systemError("cannot hold " + file);
    }
    return NamedHold(std::move(fd));
}

} // namespace platform
