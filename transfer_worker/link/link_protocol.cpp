#include "transfer_worker/link/link_protocol.h"

#include <cerrno>

namespace transfer_worker::link {
namespace {

constexpr std::uint32_t TurnaroundTicks = 50;
constexpr std::uint32_t ByteTicks = 70;
constexpr std::uint32_t ConnectTicks = 10;
constexpr std::uint32_t EnqTicks = 20;
constexpr std::uint32_t AckTicks = 40;
constexpr std::uint32_t DataFrameTicks = 70;
constexpr std::uint32_t CarrierDropTicks = 10;
// A call frame is read while the register holds the carrier. At 300 baud a
// full receive buffer takes 34 s; a register that holds the carrier for 40 s
// (at the 100 ms tick) without ending its frame is stuck, and without this
// bound the worker would answer no further request.
constexpr std::uint32_t CallFrameTicks = 400;
constexpr int Tries = 3;
constexpr int RtsSettleMilliseconds = 1;
constexpr int RtsHoldMilliseconds = 100;
constexpr int EotPauseMilliseconds = 100;
constexpr int EotPauses = 5;
// A LineStatus of this value ends a call-frame read as a time-out.
constexpr LinkStatus CallReadEnd = 6;

std::string_view single(const unsigned char& byte)
{
    return {reinterpret_cast<const char*>(&byte), 1};
}

} // namespace

LinkProtocol::LinkProtocol(WorkerLine& line) : m_line(line), m_state(line.state()), m_clock(line.clock()) {}

ReceivedFrame LinkProtocol::lastFrame() const
{
    return {std::span<const unsigned char>(m_buffer.data(), m_length), m_cut};
}

bool LinkProtocol::storeByte(unsigned char byte)
{
    if (m_length >= m_buffer.size()) {
        m_cut = true;
        return false;
    }
    m_buffer[m_length++] = byte;
    return true;
}

LinkStatus LinkProtocol::receiveFrame()
{
    return readFrame({});
}

LinkStatus LinkProtocol::readFrame(ReadOptions options)
{
    m_length = 0;
    m_stxSeen = false;
    m_cut = false;
    if (LinkStatus status = m_state.lineStatus(); status != 0)
        return status;
    for (;;) {
        SerialLine* port = m_line.port();
        const bool dsr = m_line.dsrOn();
        bool arrived = false;
        bool failed = false;
        unsigned char byte = 0;
        if (dsr && port != nullptr) {
            const ReadOutcome outcome = port->readByte(byte);
            failed = outcome == ReadOutcome::Failed;
            arrived = outcome == ReadOutcome::Byte || failed;
            if (failed) {
                byte = 0;
                m_cut = true;
            }
        }
        if (arrived) {
            storeByte(byte);
            switch (byte) {
            case control::Stx:
                m_buffer[0] = control::Stx;
                m_length = 1;
                m_stxSeen = true;
                m_cut = false;
                break;
            case control::Cr: return link_status::Done;
            case control::Eot: return link_status::Eot;
            case control::Enq: return link_status::Enq;
            case control::Ack: return link_status::Ack;
            case control::Nak: return link_status::Nak;
            default: break;
            }
        }
        if ((options.checkAbort && (arrived || !dsr)) || (options.abortWhileSilent && !arrived)) {
            if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
                return abort;
        }
        if (options.timed && !m_state.timerRuns(3))
            return link_status::TimeOut;
        if (LinkStatus status = m_state.lineStatus(); status != 0)
            return status;
        if (arrived && !failed)
            continue;
        // A failed read waits too, so a port that keeps failing cannot spin.
        if (dsr && port != nullptr)
            port->waitReadable(lineWaitMilliseconds(*port));
        else
            m_clock.sleep(Clock::PollMilliseconds);
    }
}

LinkStatus LinkProtocol::waitCarrierOff()
{
    while (m_line.carrierOn()) {
        if (!m_state.timerRuns(3))
            return link_status::CarrierStayed;
        if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
            return abort;
        if (LinkStatus status = m_state.lineStatus(); status != 0)
            return status;
        m_clock.sleep(Clock::PollMilliseconds);
    }
    return 0;
}

LinkStatus LinkProtocol::writeBytes(std::string_view bytes)
{
    const bool half = m_line.halfDuplex();
    if (half) {
        m_state.armTimer(3, TurnaroundTicks);
        if (LinkStatus status = m_state.lineStatus(); status != 0)
            return status;
        if (LinkStatus status = waitCarrierOff(); status != 0)
            return status;
        m_line.raiseRts();
        m_clock.sleep(RtsSettleMilliseconds);
    }
    if (LinkStatus status = m_state.lineStatus(); status != 0)
        return status;
    m_flowing = false;
    for (std::size_t i = 0; i < bytes.size();) {
        bool written = false;
        const LinkStatus status =
            writeByteWithHandshake(static_cast<unsigned char>(bytes[i]), i + 1 < bytes.size(), written);
        if (status != 0)
            return status;
        if (written)
            ++i;
    }
    if (LinkStatus status = flushWritten(); status != 0)
        return status;
    if (half) {
        m_clock.sleep(RtsHoldMilliseconds);
        m_line.dropRts();
    }
    return 0;
}

LinkStatus LinkProtocol::flushWritten()
{
    SerialLine* port = m_line.port();
    if (port == nullptr)
        return 0;
    for (;;) {
        const WriteOutcome outcome = port->flush();
        if (outcome.systemError != 0)
            return link_status::WriteFailed;
        if (outcome.written)
            return 0;
        port->waitWritable(lineWaitMilliseconds(*port));
        if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
            return abort;
        if (LinkStatus status = m_state.lineStatus(); status != 0)
            return status;
    }
}

LinkStatus LinkProtocol::writeByteWithHandshake(unsigned char byte, bool moreToCome, bool& written)
{
    const bool half = m_line.halfDuplex();
    const std::uint32_t lines = m_line.modemStatus();
    const bool dsr = (lines & modem_status::Dsr) != 0;
    const bool carrier = half || (lines & modem_status::Carrier) != 0;
    const bool cts = (lines & modem_status::Cts) != 0;
    SerialLine* port = m_line.port();
    if (dsr && carrier && cts) {
        // Bytes that the port takes one after the other without a wait all
        // leave within microseconds: one arming of timer 3 and one look at
        // the stop and the line status serve the whole run of them. Each
        // look takes the shared mutexes, and a frame is up to a thousand
        // bytes.
        const bool flowing = m_flowing;
        if (!flowing)
            m_state.armTimer(3, ByteTicks);
        const WriteOutcome outcome = port != nullptr ? port->writeByte(byte) : WriteOutcome {false, EBADF};
        if (outcome.systemError != 0)
            return link_status::WriteFailed;
        written = outcome.written;
        m_flowing = written;
        if (!written)
            port->waitWritable(lineWaitMilliseconds(*port));
        else if (flowing)
            return 0;
    } else {
        m_flowing = false;
        // The bytes taken so far leave before the wait.
        if (port != nullptr && port->flush().systemError != 0)
            return link_status::WriteFailed;
        if (dsr && carrier && !m_state.timerRuns(3)) {
            if (half)
                m_line.dropRts();
            return link_status::CtsMissing;
        }
        m_clock.sleep(Clock::PollMilliseconds); // no time limit while DSR or the carrier is off
    }
    if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
        return abort;
    const bool bytesRemain = !written || moreToCome;
    if (LinkStatus status = m_state.lineStatus(); bytesRemain && status != 0)
        return status;
    return 0;
}

LinkStatus LinkProtocol::connect(std::string_view bytes)
{
    for (int send = 1; send <= Tries; ++send) {
        if (LinkStatus status = writeBytes(bytes); status != 0)
            return status;
        m_state.armTimer(3, ConnectTicks);
        for (;;) {
            const LinkStatus status = receiveFrame();
            if (LinkStatus line = m_state.lineStatus(); line != 0)
                return line;
            if (status == link_status::Ack) {
                m_sendSequence = 0;
                return 0;
            }
            if (status == link_status::TimeOut)
                break;
            // A stop request ends the connect; reading again would return
            // it again at once, for ever.
            if (status > link_status::TimeOut)
                return status;
        }
    }
    writeBytes(single(control::Eot));
    return link_status::NoAnswer;
}

LinkStatus LinkProtocol::connectWithId(std::string_view id)
{
    std::string bytes(3, static_cast<char>(control::Eot));
    bytes += id.substr(0, 6);
    bytes += static_cast<char>(control::Enq);
    return connect(bytes);
}

LinkStatus LinkProtocol::connectEnq()
{
    return connect(single(control::Enq));
}

LinkStatus LinkProtocol::requestReceive()
{
    if (LinkStatus status = writeBytes(single(control::Eot)); status != 0)
        return status;
    for (int wait = 1; wait <= Tries; ++wait) {
        m_state.armTimer(3, EnqTicks);
        for (;;) {
            const LinkStatus status = receiveFrame();
            if (status == link_status::Done || status == link_status::Ack || status == link_status::Nak)
                continue;
            if (status == link_status::Eot)
                return link_status::Eot;
            if (status == link_status::Enq) {
                m_firstFrame = true;
                m_lastAccepted = 0;
                m_frameSeen = false;
                return 0;
            }
            if (status == link_status::TimeOut)
                break;
            return status;
        }
        if (wait < Tries) {
            if (LinkStatus status = writeBytes(single(control::Eot)); status != 0)
                return status;
        }
    }
    writeBytes(single(control::Eot));
    return link_status::NoAnswer;
}

LinkStatus LinkProtocol::abortWithEot(std::uint16_t abort)
{
    writeBytes(single(control::Eot));
    return abort;
}

LinkStatus LinkProtocol::sendFrame(std::string_view data)
{
    const std::string frame = buildFrame(m_sendSequence, data);
    if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
        return abortWithEot(abort);
    for (int send = 1; send <= Tries; ++send) {
        if (LinkStatus status = writeBytes(frame); status != 0)
            return status;
        m_state.armTimer(3, AckTicks);
        LinkStatus status = 0;
        do {
            status = receiveFrame();
        } while (status == link_status::Done || status == link_status::Enq);
        if (status == link_status::Eot)
            return link_status::Eot;
        if (status == link_status::Ack) {
            m_sendSequence = (m_sendSequence + 1) % 10;
            return 0;
        }
        if (status != link_status::Nak && status != link_status::TimeOut)
            return status;
        if (send < Tries) {
            if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
                return abortWithEot(abort);
        }
    }
    writeBytes(single(control::Eot));
    return link_status::NoAnswer;
}

LinkStatus LinkProtocol::receiveDataFrame(std::string& data)
{
    unsigned char reply = control::Ack; // acknowledges the frame before, or the ENQ
    if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
        return abortWithEot(abort);
    for (;;) {
        if (LinkStatus status = writeBytes(single(reply)); status != 0)
            return status;
        m_state.armTimer(3, DataFrameTicks);
        for (bool answer = false; !answer;) {
            // A register that falls silent for the frame's whole time-out
            // must not hold a stop back that long: the stop is seen while
            // no byte comes, as in the other waits of a receive.
            const LinkStatus status = readFrame({.timed = true, .checkAbort = true, .abortWhileSilent = true});
            if (status == link_status::Ack || status == link_status::Nak)
                continue;
            if (status == link_status::Enq) {
                answer = !m_frameSeen; // the register did not hear our reply
                continue;
            }
            if (status == link_status::Eot)
                return link_status::Eot;
            if (status == link_status::TimeOut)
                return link_status::NoAnswer;
            if (status > link_status::TimeOut)
                return status;

            m_frameSeen = true;
            const ReceivedFrame frame = lastFrame();
            answer = true;
            if (!frame.valid()) {
                reply = control::Nak;
                continue;
            }
            const int digit = frame.sequenceByte() - '0';
            if (!m_firstFrame) {
                if (digit == m_lastAccepted) {
                    reply = control::Ack; // a repeat: acknowledged again, not delivered
                    continue;
                }
                m_lastAccepted = (m_lastAccepted + 1) % 10;
            }
            if (digit == m_lastAccepted) {
                m_firstFrame = false;
                data.assign(frame.data());
                return 0;
            }
            reply = control::Nak;
        }
        if (const std::uint16_t abort = m_state.abortRequest(); abort != 0)
            return abortWithEot(abort);
    }
}

LinkStatus LinkProtocol::sendEot()
{
    for (int i = 0; i < EotPauses; ++i)
        m_clock.sleep(EotPauseMilliseconds);
    const LinkStatus status = writeBytes(single(control::Eot));
    for (int i = 0; i < EotPauses; ++i)
        m_clock.sleep(EotPauseMilliseconds);
    return status;
}

LinkStatus LinkProtocol::readCallFrame()
{
    m_line.raiseRts();
    m_state.armTimer(3, CallFrameTicks);
    // A register that sends is let finish its record; one that holds the
    // carrier in silence gives way to a stop.
    const LinkStatus status = readFrame({.timed = true, .checkAbort = false, .abortWhileSilent = true});
    if (status != 0) {
        // A stop or a register stuck in its frame ends the read as a
        // LineStatus does: RTS goes down.
        const bool stopped = m_state.abortRequest() != 0;
        const bool late = status == link_status::TimeOut && !m_state.timerRuns(3);
        if (stopped || late || m_state.lineStatus() != 0)
            m_line.dropRts();
        if (stopped)
            return link_status::CallStopped;
        return late ? link_status::CallTimedOut : status;
    }
    m_line.dropRts();
    m_state.armTimer(3, CarrierDropTicks);
    while (m_line.carrierOn()) {
        if (!m_state.timerRuns(3))
            return link_status::CarrierStayed;
        m_clock.sleep(Clock::PollMilliseconds);
    }
    return 0;
}

LinkStatus LinkProtocol::receiveCallFrame(std::string& data)
{
    // The stop is looked at also when the carrier is on already: a register
    // that holds it would otherwise keep the stop from ever being seen.
    // A call may be minutes away: the carrier is looked at every 50 ms
    // rather than every poll, and a line that drops meanwhile ends the wait.
    for (;;) {
        if (m_state.abortRequest() != 0)
            return link_status::CallStopped;
        if (const LinkStatus line = m_state.lineStatus(); line != 0)
            return line;
        if (m_line.carrierOn() && m_state.rtsStatus() == 0)
            break;
        m_clock.sleep(Clock::ModemLookMilliseconds);
    }
    m_state.writeLineStatus(0);
    for (;;) {
        const LinkStatus status = readCallFrame();
        if (status == 0)
            break;
        const LinkStatus line = m_state.lineStatus();
        if (line == CallReadEnd)
            return link_status::TimeOut;
        // A control byte means: read again. A LineStatus ends the read
        // whatever its value; reading again would only meet it again. A
        // stop or a stuck register ends it too.
        if (line != 0 || status > link_status::TimeOut)
            return status;
    }
    const ReceivedFrame frame = lastFrame();
    if (!frame.valid())
        return link_status::Nak;
    data.assign(frame.data());
    return 0;
}

} // namespace transfer_worker::link
