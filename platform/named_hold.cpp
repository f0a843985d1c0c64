#include "platform/named_hold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/interrupt_retry.h"
#include "platform/named_objects.h"

namespace platform {

Result<NamedHold> NamedHold::take(std::string_view name)
{
    const std::string systemName = sharedObjectName(name);
    UniqueFd fd(::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd)
        return systemError("cannot open " + systemName);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return systemError("cannot inspect " + systemName);
    // Another user's object under the name could be held for ever by them.
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return Error{EPERM, systemName + " belongs to another user or is open to others", EPERM};
    if (retryOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno == EWOULDBLOCK)
            return Error{HoldBusy, systemName + " is held by another process", errno};
        return systemError("cannot hold " + systemName);
    }
    return NamedHold(std::move(fd));
}

} // namespace platform
