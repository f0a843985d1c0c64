#include "transfer_worker/link/port_line.h"

#include <algorithm>

#include "platform/debug_log.h"
#include "platform/interrupt_retry.h"

namespace transfer_worker::link {

std::uint32_t modemStatusOf(std::uint32_t deviceLines)
{
    std::uint32_t status = 0;
    if (deviceLines & platform::modem::Cts)
        status |= modem_status::Cts;
    if (deviceLines & platform::modem::Dsr)
        status |= modem_status::Dsr;
    if (deviceLines & platform::modem::Carrier)
        status |= modem_status::Carrier;
    return status;
}

void PortLine::configure(int baudRate)
{
    // A device that refuses the settings keeps its own; the line may still
    // work, and when it does not, the protocol's waits tell.
    platform::traceFailure(m_port.configure(baudRate), "port settings not applied");
}

ReadOutcome PortLine::readByte(unsigned char& byte)
{
    if (m_next == m_end) {
        if (!m_mayRead) {
            m_mayRead = true;
            return ReadOutcome::Nothing;
        }
        auto count = m_port.read(m_input);
        if (!count)
            return ReadOutcome::Failed;
        m_next = 0;
        m_end = *count;
        if (m_end == 0)
            return ReadOutcome::Nothing;
    }
    byte = m_input[m_next++];
    return ReadOutcome::Byte;
}

WriteOutcome PortLine::writeByte(unsigned char byte)
{
    if (m_outputEnd == m_output.size()) {
        const WriteOutcome flushed = flush();
        if (flushed.systemError != 0 || m_outputEnd == m_output.size())
            return {false, flushed.systemError};
    }
    m_output[m_outputEnd++] = byte;
    return {true, 0};
}

WriteOutcome PortLine::flush()
{
    if (m_outputEnd == 0)
        return {true, 0};
    auto count = m_port.write({m_output.data(), m_outputEnd});
    if (!count)
        return {false, count.error().systemError != 0 ? count.error().systemError : EIO};
    std::copy(m_output.begin() + static_cast<std::ptrdiff_t>(*count),
              m_output.begin() + static_cast<std::ptrdiff_t>(m_outputEnd), m_output.begin());
    m_outputEnd -= *count;
    return {m_outputEnd == 0, 0};
}

std::uint32_t PortLine::modemStatus()
{
    return modemStatusOf(m_port.modemLines());
}

// A modem line that cannot be switched shows as a DSR or CTS that never
// comes, which the line-up and the writer report with their own results.
void PortLine::setDtr(bool on)
{
    platform::traceFailure(m_port.setModemLines(platform::modem::Dtr, on), on ? "DTR not raised" : "DTR not lowered");
}

void PortLine::setRts(bool on)
{
    platform::traceFailure(m_port.setModemLines(platform::modem::Rts, on), on ? "RTS not raised" : "RTS not lowered");
}

void PortLine::drain()
{
    // RTS drops all the same; the peer's reply tells.
    platform::traceFailure(m_port.drain(), "output not drained before RTS drops");
}

void PortLine::waitReadable(int milliseconds)
{
    if (m_next != m_end)
        return;
    m_mayRead = m_port.waitReadable(milliseconds, wakeDescriptor());
    takeWake();
}

void PortLine::waitWritable(int milliseconds)
{
    m_port.waitWritable(milliseconds, wakeDescriptor());
    takeWake();
}

void PortLine::takeWake()
{
    // Taken before the caller's next look at the shared values: a value
    // written after that look wakes the following wait again.
    if (m_wake != nullptr)
        m_wake->clear();
}

void SteadyClock::sleep(int milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

} // namespace transfer_worker::link
