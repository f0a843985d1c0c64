#include "outside/regsim/pty_line.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace regsim {
namespace {

void wait(int fd, short events, int milliseconds)
{
    pollfd entry {fd, events, 0};
    ::poll(&entry, 1, milliseconds);
}

} // namespace

platform::Result<std::unique_ptr<PtyLine>> PtyLine::create()
{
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
    const ssize_t count = ::read(m_master.get(), buffer.data(), buffer.size());
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t PtyLine::write(std::span<const unsigned char> bytes, int milliseconds)
{
    ssize_t count = ::write(m_master.get(), bytes.data(), bytes.size());
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && milliseconds > 0) {
        wait(m_master.get(), POLLOUT, milliseconds);
        count = ::write(m_master.get(), bytes.data(), bytes.size());
    }
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::uint32_t PtyLine::userLines()
{
    return m_lines.userLines();
}

void PtyLine::setLines(std::uint32_t bits, bool on)
{
    m_lines.setSimulatorLines(bits, on);
}

} // namespace regsim
