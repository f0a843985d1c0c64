#pragma once
// A full disk for the length of a scope, without root: the process may not
// grow any file past a given size, so a write beyond it fails with EFBIG as
// a write to a full disk fails with ENOSPC. The signal such a write raises
// is ignored meanwhile, so the writer sees the error.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace platform::testing {

class FullDisk {
public:
    explicit FullDisk(std::size_t roomPerFile)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_oldLimit) == 0;
        rlimit limit = m_oldLimit;
        limit.rlim_cur = static_cast<rlim_t>(roomPerFile);
        m_active = m_active && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when the limit could not be set: the test cannot show anything.
    bool active() const { return m_active; }

private:
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace platform::testing
