/*
 * Plays the register's end of the serial link to the PC, one line-up at a time. serve waits for
 * the line, runs either the call-record playback or the command dialogue, and resets the per-line
 * read state after a LineDropped. In the dialogue, readEvent is the only reader of bytes: it
 * builds frames from STX to CR in m_frame and keeps other bytes in m_loose, and frameValid,
 * frameData and frameSequence read the frame it last finished. Scripted faults use two counters:
 * answerFrame applies them by frames received, sendRegisterFrame by new frames sent. Neither
 * counter is reset between line-ups.
 */
#include "outside/regsim/register_session.h"

#include <algorithm>
#include <span>

#include "transfer_worker/core/command_file.h"
#include "transfer_worker/link/link_frame.h"

namespace regsim {
namespace {

namespace control = transfer_worker::link::control;
using std::chrono::milliseconds;

// Caps m_loose, so a stream of bytes outside frames cannot grow it; readEvent drops bytes past 64.
constexpr std::size_t MaxLooseBytes = 64;
// awaitConnect keeps only the last 6 loose bytes as the id: with 9 loose bytes the first 3 are
// dropped.
constexpr std::size_t IdLength = 6;
// Refusals of one frame after which the register gives up.
constexpr int MaxRefusals = 3;
// How long the register waits for the PC's answer to one of its frames.
constexpr auto AnswerLimit = std::chrono::seconds(60);
// The carrier stays off this long between two call records, so the PC sees it drop.
constexpr auto CallGap = milliseconds(200);

} // namespace

RegisterSession::RegisterSession(RegisterPort& port, Transcript& transcript, const Options& options)
    : m_port(port), m_transcript(transcript), m_options(options),
      m_content{options.fields, options.records, options.model, options.counted}
{
}

// Matches only the exact count, so a fault such as drop@4 fires once, at the fourth frame.
bool RegisterSession::faultAt(FaultKind kind, int count) const
{
    return std::any_of(m_options.faults.begin(), m_options.faults.end(),
                       [&](const Fault& fault) { return fault.kind == kind && fault.at == count; });
}

// Matches every count at or past the fault's N: nak@3 refuses frames 3, 4, 5 and on, and silence
// with N 0 holds from the very start.
bool RegisterSession::faultFrom(FaultKind kind, int count) const
{
    return std::any_of(m_options.faults.begin(), m_options.faults.end(),
                       [&](const Fault& fault) { return fault.kind == kind && fault.at <= count; });
}

void RegisterSession::serve()
{
    // Only exceptions other than LineDropped leave this loop.
    for (;;) {
        m_port.waitForLineUp();
        try {
            if (m_options.calls > 0)
                callDialogue();
            else
                dialogue();
        } catch (const LineDropped&) {
            m_transcript.write("line", "down");
        }
        // A half-read frame, stale loose bytes or an owed repeat from the dropped line would
        // otherwise carry into the next line-up. The frame counters and m_callBlock are kept on
        // purpose, so faults and call blocks count across line-ups.
        m_frame.clear();
        m_frameDone = false;
        m_loose.clear();
        m_repeatPending = false;
    }
}

void RegisterSession::dialogue()
{
    // Set when exchange stopped on an ENQ. That ENQ has already been read, so the next pass skips
    // awaitConnect and logs the id as "-".
    bool connectAsked = false;
    for (;;) {
        const std::string id = connectAsked ? std::string() : awaitConnect();
        connectAsked = false;
        // Checked against the frames received so far: with silence@0 no connect is ever answered,
        // and with silence@3 connects go unanswered once 3 frames have come in.
        if (faultFrom(FaultKind::Silence, m_framesReceived)) {
            m_transcript.write("fault", "silence");
            continue;
        }
        sendControl(control::Ack);
        m_transcript.write("connect", id.empty() ? "-" : id);
        // Each connect restarts repeat detection, so frames from an earlier connection are not
        // compared.
        m_lastSequence = -1;
        m_lastData.clear();
        connectAsked = exchange() == Ending::ConnectAsked;
    }
}

std::string RegisterSession::awaitConnect()
{
    for (;;) {
        switch (readEvent(std::nullopt)) {
        case Event::Enq: {
            // The id is what came between the EOTs and the ENQ.
            std::string id = m_loose.size() > IdLength ? m_loose.substr(m_loose.size() - IdLength) : m_loose;
            m_loose.clear();
            return id;
        }
        // An EOT clears the loose bytes, so the id holds only bytes that came after the last EOT.
        case Event::Eot:
            m_loose.clear();
            break;
        default:
            break;
        }
    }
}

RegisterSession::Ending RegisterSession::exchange()
{
    for (;;) {
        switch (readEvent(std::nullopt)) {
        case Event::Enq:
            return Ending::ConnectAsked;
        case Event::Eot:
            m_transcript.write("eot");
            return Ending::Done;
        case Event::Frame: {
            // A refused command frame is not taken, and the loop waits for the PC to send it
            // again.
            const Answer answer = answerFrame(frameValid());
            if (answer == Answer::Ended)
                return Ending::Done;
            if (answer == Answer::Refused)
                break;
            const std::string command = frameData();
            m_transcript.write("command", command);
            // Recording the command lets receiveFrames log a resend of it, after a lost ACK, as
            // "repeat".
            m_lastSequence = frameSequence();
            m_lastData = command;
            const int code = transfer_worker::commandCode(command);
            // The command code alone decides the direction of the rest of the exchange.
            return registerSends(code) ? sendFrames(code) : receiveFrames();
        }
        default:
            break;
        }
    }
}

RegisterSession::Ending RegisterSession::receiveFrames()
{
    for (;;) {
        switch (readEvent(std::nullopt)) {
        case Event::Frame: {
            const bool valid = frameValid();
            const std::string data = valid ? frameData() : std::string();
            // Computed before m_lastSequence is updated. A repeat is still ACKed, but it is logged
            // as "repeat" rather than "frame"; both the sequence digit and the data must match.
            const bool repeated = valid && frameSequence() == m_lastSequence && data == m_lastData;
            const Answer answer = answerFrame(valid);
            if (answer == Answer::Ended)
                return Ending::Done;
            if (answer == Answer::Refused)
                break;
            m_transcript.write(repeated ? "repeat" : "frame", data);
            m_lastSequence = frameSequence();
            m_lastData = data;
            break;
        }
        case Event::Eot:
            m_transcript.write("eot");
            return Ending::Done;
        case Event::Enq:
            return Ending::ConnectAsked;
        default:
            break;
        }
    }
}

RegisterSession::Ending RegisterSession::sendFrames(int code)
{
    // Waits for the PC's EOT before announcing with ENQ. Each ACK then draws the next frame, and
    // the ACK of the ENQ draws frame 0. The sequence digit is the index mod 10, so frame 12
    // carries 2.
    const RegisterFrames frames(code, m_content);
    // The PC asks for the data with EOT.
    for (Event event = readEvent(std::nullopt); event != Event::Eot; event = readEvent(std::nullopt)) {
        if (event == Event::Enq)
            return Ending::ConnectAsked;
    }
    sendControl(control::Enq);
    m_transcript.write("enq");
    std::size_t next = 0;
    int refusals = 0;
    for (;;) {
        switch (readEvent(AnswerLimit)) {
        case Event::Ack:
            refusals = 0;
            // The frame before has just been ACKed; it goes out once more with first false, so no
            // counter moves and no fault is scripted for it.
            if (m_repeatPending) {
                m_repeatPending = false;
                m_transcript.write("fault", "repeat");
                sendRegisterFrame(frames[next - 1], static_cast<int>((next - 1) % 10), false);
            } else if (next == frames.size()) {
                sendControl(control::Eot);
                m_transcript.write("end");
                return Ending::Done;
            } else {
                sendRegisterFrame(frames[next], static_cast<int>(next % 10), true);
                ++next;
            }
            break;
        case Event::Nak:
            // A NAK of the ENQ itself, with no frame sent yet; it is ignored and the wait goes on.
            if (next == 0)
                break;
            // Refusals reset on each ACK, so with MaxRefusals 3 a frame is sent once plus 3
            // resends, and the fourth NAK in a row gives up.
            if (++refusals > MaxRefusals) {
                m_transcript.write("give-up");
                return Ending::Done;
            }
            sendRegisterFrame(frames[next - 1], static_cast<int>((next - 1) % 10), false);
            break;
        case Event::Eot:
            m_transcript.write("eot");
            return Ending::Done;
        case Event::Enq:
            return Ending::ConnectAsked;
        // AnswerLimit runs per readEvent call, so each answer gets its own 60 seconds.
        case Event::Timeout:
            return Ending::Done;
        default:
            break;
        }
    }
}

void RegisterSession::sendRegisterFrame(const std::string& data, int sequence, bool first)
{
    // Only new frames advance the count, so faults name distinct frames and resends do not shift
    // them.
    if (first)
        ++m_framesSent;
    std::string frame = transfer_worker::link::buildFrame(sequence, data);
    // BadSum spoils every sending of the frame, resends too; Garble spoils only the first, so its
    // resend passes.
    const bool bad = faultAt(FaultKind::BadSum, m_framesSent) || (first && faultAt(FaultKind::Garble, m_framesSent));
    if (bad) {
        // The character second from the end is taken as the checksum. The toggle always changes
        // it: '0' becomes '1' and anything else becomes '0'.
        char& checksum = frame[frame.size() - 2];
        checksum = checksum == '0' ? '1' : '0';
    }
    if (first && faultAt(FaultKind::Repeat, m_framesSent))
        m_repeatPending = true;
    // The tag combines both facts, for example "resend-bad".
    m_transcript.write(std::string(first ? "send" : "resend") + (bad ? "-bad" : ""), data);
    m_port.write(frame);
}

void RegisterSession::callDialogue()
{
    // m_callBlock survives line-ups, so each new line-up plays the next block. Each record toggles
    // the carrier and waits on RTS: carrier off, a gap, RTS off, carrier on, RTS on, the frame,
    // RTS off, carrier off.
    while (m_callBlock < m_options.calls) {
        for (const std::string& data : callBlockFrames(m_callBlock)) {
            m_port.holdCarrier(false);
            m_port.pause(CallGap);
            m_port.waitForRts(false);
            m_port.holdCarrier(true);
            // Counted over all blocks, so the N of a hold fault can land in a later block.
            if (faultAt(FaultKind::Hold, ++m_callsStarted)) {
                m_transcript.write("fault", "hold");
                for (;;)
                    m_port.pause(std::chrono::seconds(1));
            }
            m_port.waitForRts(true);
            m_port.write(transfer_worker::link::buildFrame(0, data));
            m_transcript.write("call", data);
            m_port.waitForRts(false);
            m_port.holdCarrier(false);
        }
        // Leaves only when the port's pause throws, once the PC hangs up.
        ++m_callBlock;
        // After the block's last record the PC hangs up and calls up the line again.
        for (;;)
            m_port.pause(std::chrono::seconds(1));
    }
    // Every block has been played; the session idles until the line drops.
    for (;;)
        m_port.pause(std::chrono::seconds(1));
}

RegisterSession::Event RegisterSession::readEvent(std::optional<milliseconds> limit)
{
    // A finished frame stays readable until the next call, for frameValid and frameData; only then
    // is it cleared.
    if (m_frameDone) {
        m_frame.clear();
        m_frameDone = false;
    }
    // Without a limit the deadline is the clock's maximum and rest stays empty, so readByte waits
    // with no time limit.
    const auto deadline = limit ? RegisterPort::Clock::now() + *limit : RegisterPort::Clock::time_point::max();
    for (;;) {
        std::optional<milliseconds> rest;
        if (limit)
            rest = std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - RegisterPort::Clock::now()));
        const auto byte = m_port.readByte(rest);
        if (!byte)
            return Event::Timeout;
        // An STX always starts a new frame and discards any partial one, including a frame that
        // lost its CR.
        if (*byte == control::Stx) {
            m_frame.assign(1, control::Stx);
            m_frameCut = false;
            continue;
        }
        if (!m_frame.empty()) {
            // Bytes past ReceiveBufferSize are dropped, but the frame still ends at its CR;
            // m_frameCut passes the overflow to ReceivedFrame.
            if (m_frame.size() < transfer_worker::link::ReceiveBufferSize)
                m_frame.push_back(*byte);
            else
                m_frameCut = true;
            if (*byte == control::Cr) {
                m_frameDone = true;
                return Event::Frame;
            }
            continue;
        }
        switch (*byte) {
        case control::Eot: return Event::Eot;
        case control::Enq: return Event::Enq;
        case control::Ack: return Event::Ack;
        case control::Nak: return Event::Nak;
        default:
            // Any other byte outside a frame counts as loose; awaitConnect takes these as the
            // connect's id.
            if (m_loose.size() < MaxLooseBytes)
                m_loose.push_back(static_cast<char>(*byte));
            break;
        }
    }
}

bool RegisterSession::frameValid() const
{
    return transfer_worker::link::ReceivedFrame{std::span<const unsigned char>(m_frame), m_frameCut}.valid();
}

std::string RegisterSession::frameData() const
{
    return std::string(transfer_worker::link::ReceivedFrame{std::span<const unsigned char>(m_frame), m_frameCut}.data());
}

int RegisterSession::frameSequence() const
{
    // The digit after STX: '3' gives 3. A frame holding only its STX gives -1.
    return m_frame.size() > 1 ? m_frame[1] - '0' : -1;
}

RegisterSession::Answer RegisterSession::answerFrame(bool valid)
{
    // Every frame counts, invalid ones included, before any fault is checked.
    const int count = ++m_framesReceived;
    // Silence, drop and carrier are checked before validity, so they fire even on a bad frame.
    if (faultFrom(FaultKind::Silence, count)) {
        m_transcript.write("fault", "silence");
        return Answer::Ended;
    }
    if (faultAt(FaultKind::Drop, count)) {
        m_transcript.write("fault", "drop");
        m_port.dropLine();
        throw LineDropped {};
    }
    if (faultAt(FaultKind::Carrier, count)) {
        m_transcript.write("fault", "carrier");
        m_port.dropCarrier();
        throw LineDropped {};
    }
    if (!valid || faultFrom(FaultKind::Nak, count)) {
        sendControl(control::Nak);
        // A bad frame is logged as "nak" with no text, a scripted NAK as "fault nak".
        m_transcript.write(valid ? "fault" : "nak", valid ? "nak" : "");
        return Answer::Refused;
    }
    // Reached only for a frame that is valid and not refused.
    if (faultAt(FaultKind::Eot, count)) {
        sendControl(control::Eot);
        m_transcript.write("fault", "eot");
        return Answer::Ended;
    }
    sendControl(control::Ack);
    return Answer::Taken;
}

void RegisterSession::sendControl(unsigned char byte)
{
    m_port.write(std::string(1, static_cast<char>(byte)));
}

} // namespace regsim
