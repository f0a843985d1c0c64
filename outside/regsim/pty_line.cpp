/*
 * Opens a pseudo-terminal pair, keeps both ends open, and moves bytes through the non-blocking
 * master, with at most one wait before each try. create prepares the master, opens the slave in
 * raw mode and creates the lines block under the slave's path. userLines first clears an
 * exclusive-mode flag left on the slave once no other process has the device open, then returns
 * the user's lines from the block; setLines passes the simulator's lines to the same block.
 */
#include "outside/regsim/pty_line.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace regsim {
namespace {

constexpr auto HolderLookInterval = std::chrono::milliseconds(500);

// The poll result is ignored: the caller's next non-blocking call shows whether anything became
// ready.
void wait(int fd, short events, int milliseconds)
{
    pollfd entry {fd, events, 0};
    ::poll(&entry, 1, milliseconds);
}

} // namespace

platform::Result<std::unique_ptr<PtyLine>> PtyLine::create()
{
    // Non-blocking, so read and write return at once with nothing rather than stalling the
    // simulator's service loop.
    platform::UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!master)
        return platform::systemError("cannot open a pseudo-terminal");
    char name[PATH_MAX] = {};
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name, sizeof name) != 0)
        return platform::systemError("cannot prepare the pseudo-terminal");
    platform::UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios settings {};
    if (!slave || ::tcgetattr(slave.get(), &settings) != 0)
        return platform::systemError(std::string("cannot open ") + name);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave.get(), TCSANOW, &settings);
    // On failure the master and slave already opened are closed as the function returns the error.
    auto lines = platform::VirtualLines::create(name);
    if (!lines)
        return lines.error();
    return std::unique_ptr<PtyLine>(new PtyLine(std::move(master), std::move(slave), name, std::move(*lines)));
}

PtyLine::PtyLine(platform::UniqueFd master, platform::UniqueFd slave, std::filesystem::path slavePath,
                 platform::VirtualLines lines)
    : m_slavePath(std::move(slavePath)), m_master(std::move(master)), m_slave(std::move(slave)),
      m_lines(std::move(lines))
{
}

std::size_t PtyLine::read(std::span<unsigned char> buffer, int milliseconds)
{
    if (milliseconds > 0)
        wait(m_master.get(), POLLIN, milliseconds);
    // With zero milliseconds this reads without waiting; an error such as EAGAIN and an empty read
    // both come back as 0 bytes.
    const ssize_t count = ::read(m_master.get(), buffer.data(), buffer.size());
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t PtyLine::write(std::span<const unsigned char> bytes, int milliseconds)
{
    ssize_t count = ::write(m_master.get(), bytes.data(), bytes.size());
    // Only a full buffer gets one wait and one retry; a short write is returned as it is, for the
    // caller to send the rest.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && milliseconds > 0) {
        wait(m_master.get(), POLLOUT, milliseconds);
        count = ::write(m_master.get(), bytes.data(), bytes.size());
    }
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::uint32_t PtyLine::userLines()
{
    releaseAbandonedLine();
    return m_lines.userLines();
}

void PtyLine::releaseAbandonedLine()
{
    int exclusive = 0;
    // A failing query or a line not in exclusive mode leaves nothing to release.
    if (::ioctl(m_slave.get(), TIOCGEXCL, &exclusive) != 0 || exclusive == 0)
        return;
    // A look through every process's descriptors is not cheap: twice a
    // second while the line is exclusive is enough for a user that died.
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextHolderLook)
        return;
    m_nextHolderLook = now + HolderLookInterval;
    if (!heldByAnotherProcess())
        ::ioctl(m_slave.get(), TIOCNXCL);
}

bool PtyLine::heldByAnotherProcess() const
{
    struct stat device {};
    // If the device cannot be identified it counts as held, so the flag is left alone.
    if (::fstat(m_slave.get(), &device) != 0)
        return true;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    // Compares the device number of each character device other processes have open; a /proc or fd
    // directory that cannot be listed ends its loop through the error code, so that process counts
    // as not holding the line.
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fdError;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            struct stat target {};
            if (::stat(fd.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode) &&
                target.st_rdev == device.st_rdev)
                return true;
        }
    }
    return false;
}

void PtyLine::setLines(std::uint32_t bits, bool on)
{
    m_lines.setSimulatorLines(bits, on);
}

} // namespace regsim
