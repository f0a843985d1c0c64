#pragma once
// The worker's serial line on a real device: a platform::SerialPort behind
// the SerialLine interface, and the clock of real time.
//
// Bytes are handed out one at a time as the protocol reads them, but taken
// from the device in chunks; bytes written one at a time are collected and
// given to the device at the protocol's flush. So a frame costs one system
// call, not one a byte. What the device gave and the protocol has not read
// yet stays here, and so does what the protocol wrote and the device has
// not taken yet.
//
// The waits for the line also end when the controlling side signals the
// wake event (a stop, a line status or a timer that ran out); the wake is
// taken at once, before the caller looks at the shared values again.
#include <array>
#include <cstddef>

#include "platform/serial_port.h"
#include "platform/wake_event.h"
#include "transfer_worker/link/serial_line.h"

namespace transfer_worker::link {

class PortLine final : public SerialLine {
public:
    // wake may be null: the waits then end only on the line or in time.
    explicit PortLine(platform::SerialPort port, const platform::WakeEvent* wake = nullptr)
        : m_port(std::move(port)), m_wake(wake)
    {
    }

    bool settable() override { return m_port.settable(); }
    void configure(int baudRate) override;
    ReadOutcome readByte(unsigned char& byte) override;
    WriteOutcome writeByte(unsigned char byte) override;
    WriteOutcome flush() override;
    std::uint32_t modemStatus() override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    void drain() override;
    void waitReadable(int milliseconds) override;
    void waitWritable(int milliseconds) override;
    bool hasWakeEvent() const override { return m_wake != nullptr; }
    int descriptor() const override { return m_port.descriptor(); }

private:
    int wakeDescriptor() const { return m_wake != nullptr ? m_wake->descriptor() : -1; }
    void takeWake();

    platform::SerialPort m_port;
    const platform::WakeEvent* m_wake;
    std::array<unsigned char, 256> m_input {};
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::array<unsigned char, 1024> m_output {}; // a whole frame fits
    std::size_t m_outputEnd = 0;
    // False after a wait that ran out with nothing to read: the next read
    // needs no system call to find nothing.
    bool m_mayRead = true;
};

// Modem lines of the device (TIOCM_* bits) as the worker tests them.
std::uint32_t modemStatusOf(std::uint32_t deviceLines);

class SteadyClock final : public Clock {
public:
    void sleep(int milliseconds) override;
};

} // namespace transfer_worker::link
