/*
 * Calls write until every byte is taken, moving past each partial write; interrupted calls are
 * retried, and an error or a write of nothing ends with false.
 */
#include "platform/write_all.h"

#include <cerrno>
#include <unistd.h>

#include "platform/interrupt_retry.h"

namespace platform {

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = retryOnInterrupt([&] { return ::write(fd, next, size); });
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace platform
