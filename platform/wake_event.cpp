/*
 * Wraps a Linux eventfd as a wake event. create makes a new one; adopt takes an inherited
 * descriptor only after its /proc link shows an eventfd; fromEnvironment parses the number from a
 * variable and then adopts it. signal adds one to the counter and clear reads the whole count back
 * to zero, neither blocking, so any number of signals before a clear wakes the reader once.
 */
#include "platform/wake_event.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

Result<WakeEvent> WakeEvent::create()
{
    // Close-on-exec keeps the event from children; non-blocking lets signal and clear return at
    // once.
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return systemError("cannot create a wake event");
    return WakeEvent(fd);
}

Result<WakeEvent> WakeEvent::adopt(int descriptor)
{
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    std::array<char, 64> target {};
    // An eventfd's link reads "anon_inode:[eventfd]". A negative number skips the lookup, and a
    // closed number has no link, so both are refused.
    const ssize_t length = descriptor >= 0 ? ::readlink(link.c_str(), target.data(), target.size()) : -1;
    if (length < 0 || std::string_view(target.data(), static_cast<std::size_t>(length)) != "anon_inode:[eventfd]")
        return Error {EBADF, "descriptor " + std::to_string(descriptor) + " is no wake event", EBADF};
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Close-on-exec is set so an adopted event reaches no further children. O_NONBLOCK is added to
    // the status flags, which every duplicate of the descriptor shares.
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
        return systemError("cannot take over the wake event");
    return WakeEvent(descriptor);
}

Result<WakeEvent> WakeEvent::fromEnvironment(std::string_view variable)
{
    const char* text = std::getenv(std::string(variable).c_str());
    if (text == nullptr)
        return Error {ENOENT, std::string(variable) + " is not set", ENOENT};
    const std::string_view digits(text);
    int descriptor = -1;
    // from_chars accepts a leading minus, so "-3" parses and is then refused by adopt. "7x" stops
    // early and fails the end check, and "" fails to parse.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), descriptor);
    if (error != std::errc() || end != digits.data() + digits.size())
        return Error {EBADF, std::string(variable) + " names no descriptor", EBADF};
    return adopt(descriptor);
}

Status WakeEvent::signal() const
{
    const std::uint64_t one = 1;
    // Writing the 8-byte value 1 adds one to the counter, which makes the descriptor readable.
    if (::write(m_fd.get(), &one, sizeof one) == sizeof one)
        return success();
    // Full only after 2^64 - 2 wakes nobody took: one is pending anyway.
    if (errno == EAGAIN)
        return success();
    return systemError("cannot signal the wake event");
}

void WakeEvent::clear() const
{
    std::uint64_t count = 0;
    // Nothing pending (EAGAIN) is the usual answer; the event is non-blocking.
    [[maybe_unused]] const ssize_t taken = ::read(m_fd.get(), &count, sizeof count);
}

} // namespace platform
