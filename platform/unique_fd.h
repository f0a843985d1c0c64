#pragma once
// An open descriptor with one owner, which closes it when it is done with
// it. Moving hands the descriptor over; copying is not possible, so a
// descriptor is never closed twice.
//
// reset() reports what close() said: a close can be the first to tell of a
// write that did not reach the file, and a caller that wrote must look. The
// destructor and a move assignment close without looking (there is no one
// to tell), and keep errno as it was, so a failure being reported while a
// descriptor goes out of scope keeps its cause.
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace platform {

class UniqueFd {
public:
    UniqueFd() = default;
    // Owns fd from now on; a negative fd is none.
    explicit UniqueFd(int fd) noexcept : m_fd(fd < 0 ? -1 : fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            closeQuietly(std::exchange(m_fd, other.release()));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { closeQuietly(m_fd); }

    // The descriptor (-1: none); it stays this object's.
    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it; the caller owns it now.
    [[nodiscard]] int release() noexcept { return std::exchange(m_fd, -1); }

    // Closes the descriptor held (if any) and owns fd instead. 0, or -1 with
    // errno when the close failed; the old descriptor is gone either way
    // (Linux frees it even then, so it must never be closed again).
    [[nodiscard]] int reset(int fd = -1) noexcept
    {
        const int old = std::exchange(m_fd, fd < 0 ? -1 : fd);
        return old < 0 ? 0 : ::close(old);
    }

private:
    static void closeQuietly(int fd) noexcept
    {
        if (fd < 0)
            return;
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }

    int m_fd = -1;
};

} // namespace platform
