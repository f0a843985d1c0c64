/*
 * Opens, configures and drives a serial device through a non-blocking descriptor: reads and writes
 * give 0 when nothing can move, and waitReadable or waitWritable poll for readiness, optionally
 * woken through a second descriptor. Modem lines go to the device by ioctl. Once the device
 * rejects those ioctls as unsupported, they go to VirtualLines found by the device path instead,
 * which is looked up on each call until it is found. The port holds a terminal exclusively while
 * open; close, the move assignment and the destructor release that hold.
 */
#include "platform/serial_port.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "platform/interrupt_retry.h"

namespace platform {
namespace {

// The modem bit constants are passed to the ioctls unchanged, so they must equal the kernel's
// bits.
static_assert(modem::Dtr == TIOCM_DTR && modem::Rts == TIOCM_RTS && modem::Cts == TIOCM_CTS &&
              modem::Carrier == TIOCM_CAR && modem::Dsr == TIOCM_DSR);

// The lines modemLines takes from the simulator side; DTR and RTS come from this side's own
// settings.
constexpr std::uint32_t InputLines = modem::Cts | modem::Carrier | modem::Dsr;

// The device has no modem-line ioctls (a pseudo-terminal).
bool lacksModemLines(int error)
{
    return error == ENOTTY || error == EINVAL;
}

// Where a descriptor leads, for a port handed over by another process.
std::filesystem::path deviceOf(int fd)
{
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return error ? std::filesystem::path() : target;
}

} // namespace

std::filesystem::path serialDevicePath(int port)
{
    const std::string variable = "ECR_COM" + std::to_string(port);
    if (const char* device = std::getenv(variable.c_str()); device != nullptr && device[0] != '\0')
        return device;
    // Port 1 with ECR_COM1 unset or empty gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::optional<speed_t> speedOf(int baudRate)
{
    switch (baudRate) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // Any other rate, such as 14400, has no speed, and configure refuses it with EINVAL.
    default: return std::nullopt;
    }
}

void applyRegisterLineSettings(termios& settings, speed_t speed)
{
    // Raw input: no break, CR/LF or XON/XOFF handling, and no output processing, while INPCK keeps
    // parity checking on.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                               IXOFF | IXANY | IGNPAR);
    settings.c_iflag |= INPCK;
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
    // Seven data bits, odd parity, one stop bit, carrier ignored, receiver on, and no RTS/CTS flow
    // control.
    settings.c_cflag |= CS7 | PARENB | PARODD | CLOCAL | CREAD;
    // A VMIN and VTIME of 0 make a read return at once with whatever has arrived.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
}

SerialPort::SerialPort(UniqueFd fd, std::filesystem::path device) : m_fd(std::move(fd)), m_device(std::move(device))
{
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_device(std::move(other.m_device)),
      m_deviceHasModemLines(other.m_deviceHasModemLines), m_virtualLines(std::move(other.m_virtualLines))
{
    // Moving from an optional leaves it engaged, so resetting it leaves the source with no lines.
    other.m_virtualLines.reset();
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept
{
    if (this != &other) {
        close(); // releases the exclusive hold, which a plain close would leave
        m_fd = std::move(other.m_fd);
        m_device = std::move(other.m_device);
        m_deviceHasModemLines = other.m_deviceHasModemLines;
        m_virtualLines = std::move(other.m_virtualLines);
        other.m_virtualLines.reset();
    }
    return *this;
}

SerialPort::~SerialPort()
{
    close();
}

Result<SerialPort> SerialPort::open(const std::filesystem::path& device)
{
    // O_NONBLOCK keeps the open from waiting for a carrier; it stays set, so reads and writes
    // never block.
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return systemError("cannot open " + device.string());
    // Only a terminal is taken exclusively; other devices are used as they are.
    if (::isatty(fd.get()) && ::ioctl(fd.get(), TIOCEXCL) != 0)
        return systemError("cannot take " + device.string() + " exclusively");
    std::error_code ignored;
    auto canonical = std::filesystem::canonical(device, ignored);
    return SerialPort(std::move(fd), canonical.empty() ? device : canonical);
}

Result<SerialPort> SerialPort::adopt(UniqueFd descriptor)
{
    // F_GETFL serves as the check that the descriptor is open.
    if (::fcntl(descriptor.get(), F_GETFL) < 0)
        return systemError("not an open descriptor");
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    ::fcntl(descriptor.get(), F_SETFL, flags | O_NONBLOCK); // our reads and writes never block
    auto device = deviceOf(descriptor.get());
    return SerialPort(std::move(descriptor), std::move(device));
}

bool SerialPort::settable() const
{
    termios settings {};
    // tcgetattr succeeds only on a terminal, so a pipe or socket that was handed over reports
    // false.
    return m_fd && ::tcgetattr(m_fd.get(), &settings) == 0;
}

Status SerialPort::configure(int baudRate)
{
    auto speed = speedOf(baudRate);
    if (!speed)
        return Error{EINVAL, m_device.string() + " does not support " + std::to_string(baudRate) + " baud", EINVAL};
    termios settings {};
    if (::tcgetattr(m_fd.get(), &settings) != 0)
        return systemError("cannot read the settings of " + m_device.string());
    applyRegisterLineSettings(settings, *speed);
    if (::tcsetattr(m_fd.get(), TCSANOW, &settings) != 0)
        return systemError("cannot set " + m_device.string());
    return success();
}

Result<std::size_t> SerialPort::read(std::span<unsigned char> bytes)
{
    const ssize_t count = ::read(m_fd.get(), bytes.data(), bytes.size());
    if (count >= 0)
        return static_cast<std::size_t>(count);
    // Nothing ready, or an interrupting signal, reads as zero bytes rather than as an error.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return std::size_t {0};
    return systemError("cannot read " + m_device.string());
}

Result<std::size_t> SerialPort::write(std::span<const unsigned char> bytes)
{
    const ssize_t count = ::write(m_fd.get(), bytes.data(), bytes.size());
    if (count >= 0)
        return static_cast<std::size_t>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return std::size_t {0};
    return systemError("cannot write " + m_device.string());
}

Status SerialPort::drain()
{
    // ENOTTY from a descriptor that is not a terminal counts as drained.
    if (::tcdrain(m_fd.get()) != 0 && errno != ENOTTY)
        return systemError("cannot drain " + m_device.string());
    return success();
}

VirtualLines* SerialPort::virtualLines()
{
    if (!m_virtualLines) {
        // Looked up again while missing: a simulator may create it later.
        auto lines = VirtualLines::open(m_device);
        if (lines)
            m_virtualLines.emplace(std::move(*lines));
    }
    return m_virtualLines ? &*m_virtualLines : nullptr;
}

std::uint32_t SerialPort::modemLines()
{
    if (m_deviceHasModemLines) {
        int bits = 0;
        if (::ioctl(m_fd.get(), TIOCMGET, &bits) == 0)
            return static_cast<std::uint32_t>(bits);
        // Any other error keeps using the device's ioctls, and the lines read as all off this
        // time.
        if (!lacksModemLines(errno))
            return 0; // a device that cannot tell has its lines off
        // ENOTTY or EINVAL switches this port to virtual lines, and nothing shown switches it
        // back.
        m_deviceHasModemLines = false;
    }
    VirtualLines* lines = virtualLines();
    if (lines == nullptr)
        return 0;
    // For example, simulator lines CTS|DTR and user lines DTR|RTS give CTS|DTR|RTS, because DTR
    // comes from the user, not the simulator.
    return (lines->simulatorLines() & InputLines) | (lines->userLines() & (modem::Dtr | modem::Rts));
}

Status SerialPort::setModemLines(std::uint32_t bits, bool on)
{
    if (m_deviceHasModemLines) {
        int value = static_cast<int>(bits);
        if (::ioctl(m_fd.get(), on ? TIOCMBIS : TIOCMBIC, &value) == 0)
            return success();
        if (!lacksModemLines(errno))
            return systemError("cannot switch the modem lines of " + m_device.string());
        m_deviceHasModemLines = false;
    }
    // With no virtual lines found yet, the change is dropped but still reported as done.
    if (VirtualLines* lines = virtualLines())
        lines->setUserLines(bits, on);
    return success();
}

bool SerialPort::wait(short events, int milliseconds, int wakeDescriptor) const
{
    pollfd entries[2] = {{m_fd.get(), events, 0}, {wakeDescriptor, POLLIN, 0}};
    // A negative wakeDescriptor leaves the second entry out of the poll.
    const int ready = ::poll(entries, wakeDescriptor >= 0 ? 2 : 1, milliseconds);
    if (ready < 0 && errno == EINTR)
        return false; // a signal: the caller looks at what it waits for
    // On a failed poll or a hung-up or broken device, the whole wait is slept out and true is
    // returned, so a caller looping on waits does not spin.
    if (ready < 0 || (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        sleepMilliseconds(milliseconds);
        return true;
    }
    // True when the awaited event came; a timeout, or a wake through wakeDescriptor alone, gives
    // false.
    return (entries[0].revents & events) != 0;
}

bool SerialPort::waitReadable(int milliseconds, int wakeDescriptor) const
{
    return wait(POLLIN, milliseconds, wakeDescriptor);
}

bool SerialPort::waitWritable(int milliseconds, int wakeDescriptor) const
{
    return wait(POLLOUT, milliseconds, wakeDescriptor);
}

void SerialPort::close()
{
    if (!m_fd)
        return;
    ::ioctl(m_fd.get(), TIOCNXCL);
    // Unlike a file's, a port's close reports no lost data: each write was
    // handed to the device already, and drain() is where waiting for it fails.
    static_cast<void>(m_fd.reset());
    // The virtual lines go with the descriptor, so a later virtualLines() looks them up again.
    m_virtualLines.reset();
}

} // namespace platform
