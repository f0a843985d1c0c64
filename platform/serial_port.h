#pragma once
// A serial port as the suite's register line uses it: raw bytes without
// blocking, 7 data bits with odd parity, and the modem control lines.
//
// COM1 to COM4 are the devices named by the environment variables ECR_COM1
// to ECR_COM4, by default /dev/ttyS0 to /dev/ttyS3. An open port is held
// exclusively (TIOCEXCL), and released (TIOCNXCL) before it is closed, or a
// pseudo-terminal would stay busy for the next open.
//
// Modem lines use the Linux TIOCM_* bits. A pseudo-terminal has no modem
// lines: when the device's own modem-line ioctls fail, the port uses the
// virtual-lines block of its device (platform/virtual_lines.h); when there is
// none, its input lines read as off, so a line without modem signals is down.
//
// Waits never spin: waitReadable and waitWritable poll the descriptor for at
// most the given time, and sleep instead when the descriptor reports a
// hang-up or an error (poll would return at once again and again).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <termios.h>

#include "platform/result.h"
#include "platform/unique_fd.h"
#include "platform/virtual_lines.h"

namespace platform {

namespace modem {
inline constexpr std::uint32_t Dtr = 0x002;
inline constexpr std::uint32_t Rts = 0x004;
inline constexpr std::uint32_t Cts = 0x020;
inline constexpr std::uint32_t Carrier = 0x040;
inline constexpr std::uint32_t Dsr = 0x100;
} // namespace modem

// The device of COMport (1 to 4): ECR_COM<port>, else /dev/ttyS<port - 1>.
std::filesystem::path serialDevicePath(int port);

// The termios speed of a baud rate; nothing for a rate termios lacks.
std::optional<speed_t> speedOf(int baudRate);

// The register line's settings over settings: raw (no canonical input, echo,
// signals, CR/LF mapping or output processing), 7 data bits, odd parity with
// checking, one stop bit, no flow control, CLOCAL and CREAD, reads that
// return at once with what has arrived (VMIN = VTIME = 0), and speed.
void applyRegisterLineSettings(termios& settings, speed_t speed);

class SerialPort {
public:
    // Opens an existing device for reading and writing, not as controlling
    // terminal, without blocking, and takes it exclusively. A device that
    // another process holds exclusively fails with EBUSY.
    static Result<SerialPort> open(const std::filesystem::path& device);
    // Takes ownership of a descriptor handed over from another process; its
    // settings stay as the owner made them. A descriptor that is not open
    // gives an Error.
    static Result<SerialPort> adopt(UniqueFd descriptor);

    // A moved-from port holds nothing, so its destructor releases nothing.
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    ~SerialPort();

    // Whether the device takes line settings at all (it is a terminal).
    bool settable() const;
    // Applies the register line's settings with baudRate. Leaves the port
    // unchanged when the device refuses them or the rate is not one termios
    // knows (EINVAL): the old rate would garble every byte.
    Status configure(int baudRate);

    // Reads what has arrived, at most bytes.size(); 0 when nothing is there
    // (or the other side has hung up).
    Result<std::size_t> read(std::span<unsigned char> bytes);
    // Writes what the device takes now; 0 when it would block.
    Result<std::size_t> write(std::span<const unsigned char> bytes);
    // Waits until everything written has left the port.
    Status drain();

    // The modem lines (TIOCM_* bits), from the device or its virtual lines.
    std::uint32_t modemLines();
    // Switches the output lines in bits (DTR, RTS) on or off.
    Status setModemLines(std::uint32_t bits, bool on);

    // Wait for input, or for room to write, at most milliseconds; a
    // wakeDescriptor (-1: none) that becomes readable ends the wait too.
    // False when the port has nothing to do (a read would find nothing);
    // true otherwise, also after a hang-up or an error, which a read reports.
    bool waitReadable(int milliseconds, int wakeDescriptor = -1) const;
    bool waitWritable(int milliseconds, int wakeDescriptor = -1) const;

    int descriptor() const { return m_fd.get(); }
    const std::filesystem::path& device() const { return m_device; }
    // Releases and closes the port (also done by the destructor).
    void close();

private:
    SerialPort(UniqueFd fd, std::filesystem::path device);
    VirtualLines* virtualLines();
    bool wait(short events, int milliseconds, int wakeDescriptor) const;

    UniqueFd m_fd;
    std::filesystem::path m_device;
    bool m_deviceHasModemLines = true; // until its ioctls fail
    std::optional<VirtualLines> m_virtualLines;
};

} // namespace platform
