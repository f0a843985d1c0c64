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
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0)
        return platform::systemError("cannot open a pseudo-terminal");
    char name[PATH_MAX] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        auto error = platform::systemError("cannot prepare the pseudo-terminal");
        ::close(master);
        return error;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings {};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) {
        auto error = platform::systemError(std::string("cannot open ") + name);
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return error;
    }
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
    auto lines = platform::VirtualLines::create(name);
    if (!lines) {
        ::close(slave);
        ::close(master);
        return lines.error();
    }
    return std::unique_ptr<PtyLine>(new PtyLine(master, slave, name, std::move(*lines)));
}

PtyLine::PtyLine(int master, int slave, std::filesystem::path slavePath, platform::VirtualLines lines)
    : m_master(master), m_slave(slave), m_slavePath(std::move(slavePath)), m_lines(std::move(lines))
{
}

PtyLine::~PtyLine()
{
    ::close(m_slave);
    ::close(m_master);
}

std::size_t PtyLine::read(std::span<unsigned char> buffer, int milliseconds)
{
    if (milliseconds > 0)
        wait(m_master, POLLIN, milliseconds);
    const ssize_t count = ::read(m_master, buffer.data(), buffer.size());
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t PtyLine::write(std::span<const unsigned char> bytes, int milliseconds)
{
    ssize_t count = ::write(m_master, bytes.data(), bytes.size());
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && milliseconds > 0) {
        wait(m_master, POLLOUT, milliseconds);
        count = ::write(m_master, bytes.data(), bytes.size());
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
