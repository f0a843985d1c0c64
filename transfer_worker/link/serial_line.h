#pragma once
// The serial line as the worker's line and link protocol see it: one byte at
// a time without blocking, the modem lines, and short waits. The real one is
// a platform::SerialPort (port_line.h); tests put a simulated register
// behind it.
#include <cstdint>

namespace transfer_worker::link {

// Modem status bits as the worker tests them.
namespace modem_status {
inline constexpr std::uint32_t Cts = 0x10;
inline constexpr std::uint32_t Dsr = 0x20;
inline constexpr std::uint32_t Carrier = 0x80;
} // namespace modem_status

enum class ReadOutcome { Byte, Nothing, Failed };

struct WriteOutcome {
    bool written = false; // the byte was taken
    int systemError = 0;  // nonzero: the write failed
};

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Whether the device takes line settings at all.
    virtual bool settable() = 0;
    // Applies the register line's settings at baudRate (raw, 7 data bits
    // where the device can, odd parity, one stop bit, reads return at once).
    // A device that refuses keeps what it had.
    virtual void configure(int baudRate) = 0;

    virtual ReadOutcome readByte(unsigned char& byte) = 0;
    // Takes one byte for the line; a line may hold taken bytes back until
    // flush(). Not taken (written false, no error): try again later.
    virtual WriteOutcome writeByte(unsigned char byte) = 0;
    // Hands every byte taken so far to the device: written true once none
    // is held back any more.
    virtual WriteOutcome flush() { return {true, 0}; }

    // The input lines as modem_status bits.
    virtual std::uint32_t modemStatus() = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    // Waits until written bytes have left the port (before RTS is dropped).
    virtual void drain() = 0;

    // Waits at most milliseconds for a byte to read, or for room to write;
    // a line that has the controlling side's wake event ends the wait also
    // when that side has written a shared value the worker waits on.
    virtual void waitReadable(int milliseconds) = 0;
    virtual void waitWritable(int milliseconds) = 0;
    // Whether the controlling side's wake event ends this line's waits.
    virtual bool hasWakeEvent() const { return false; }

    // The system's descriptor of the line, for handing it to another
    // process; -1 when there is none.
    virtual int descriptor() const { return -1; }
};

// The longest wait on the line itself, the time within which the worker
// looks again at what nobody signals to it.
//
// Without the controlling side's wake event that is everything it waits on:
// the stop, the line status and timer 3, so the wait is short.
inline constexpr int LineWaitMilliseconds = 50;
// With the wake event the controlling side ends the wait at once when it
// writes a stop, a line status or a time-out flag, and the program's own
// end signals the event too. What is left is a modem line that changes
// under the wait: the link looks at DSR, CTS and the carrier between waits
// but never ends a wait on them alone; timer 3 (at least 10 ticks of 100
// ms) and the line status end them, and both are signalled. Half a second
// keeps even a wake that went missing well inside the shortest time-out.
inline constexpr int WokenLineWaitMilliseconds = 500;

// The longest wait on line.
inline int lineWaitMilliseconds(const SerialLine& line)
{
    return line.hasWakeEvent() ? WokenLineWaitMilliseconds : LineWaitMilliseconds;
}

// Fixed waits and short pauses. A wait for a modem line (which no
// descriptor reports) sleeps here between looks, at most PollMilliseconds at
// a time.
class Clock {
public:
    static constexpr int PollMilliseconds = 5;
    // A wait that may last seconds or minutes (DSR at line-up, a call's
    // carrier) looks at the modem lines this often: twenty looks a second
    // see a stop or a line well inside any time-out, and leave the processor
    // alone meanwhile.
    static constexpr int ModemLookMilliseconds = 50;
    virtual ~Clock() = default;
    virtual void sleep(int milliseconds) = 0;
};

} // namespace transfer_worker::link
