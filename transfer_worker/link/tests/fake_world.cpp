/*
 * Implements the simulated world. FakeSharedState holds the shared values and counts timers down
 * on ticks, and FakeRegister plays the register's protocol on the bytes the worker writes and
 * queues its replies, with a carrier turnaround in half duplex and scripted call frames. FakeLine
 * and FakeClock route the worker's line I/O and sleeps into the world, and FakePortHost records
 * opens, takeovers and posts. FakeWorld moves virtual time only when the worker waits, jumping to
 * the next event: a timer running out, a scheduled action, or a register step. It throws once time
 * passes its limit or the worker makes too many calls without time moving.
 */
#include "fake_world.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>

#include "transfer_worker/link/link_frame.h"

namespace transfer_worker::link::testing {
namespace {

// How many touch calls may come between two time steps before the world declares that the worker
// spins.
constexpr long OperationsWithoutWaitLimit = 20'000'000;
// 48 hours of virtual time; a run that goes past it is taken as waiting for ever.
constexpr long VirtualTimeLimit = 48L * 3600 * 1000;
// In half duplex, how long the register keeps its carrier on after flushing its pending bytes.
constexpr long CarrierHoldMilliseconds = 2;
// How often the register sends a frame again after a NAK before it gives up.
constexpr int ResendsBeforeGivingUp = 9;

} // namespace

// ---------------------------------------------------------------- state

std::uint32_t FakeSharedState::ticksToNextTimeOut() const
{
    // 0 stands for no timer running, so the smallest non-zero count wins; counts 5, 0, 3 for
    // timers 1 to 3 give 3.
    std::uint32_t ticks = 0;
    for (int n = 1; n <= 3; ++n) {
        if (counts[n] != 0 && (ticks == 0 || counts[n] < ticks))
            ticks = counts[n];
    }
    return ticks;
}

void FakeSharedState::tick(std::uint32_t ticks)
{
    // Counts of 0 are skipped, so a timer that is not counting never gets its flag set here.
    for (int n = 1; n <= 3; ++n) {
        if (counts[n] == 0)
            continue;
        // min keeps a count from wrapping when more ticks passed than it had left; reaching 0 sets
        // the time-out flag, as the controlling side does.
        counts[n] -= std::min(counts[n], ticks);
        if (counts[n] == 0)
            flags[n] = 1;
    }
}

ManageFields FakeSharedState::readManage()
{
    m_world.touch();
    return manage;
}

std::uint16_t FakeSharedState::abortRequest()
{
    m_world.touch();
    // The value is taken before afterStopLook runs, so an end that the hook starts shows only from
    // the next look on.
    const std::uint16_t abort = ending ? StopRequest : manage.abortRequest;
    if (afterStopLook)
        afterStopLook();
    return abort;
}

void FakeSharedState::writeAbortRequest(std::uint16_t value)
{
    // Only clears are counted, so a test can check that the worker never clears the stop itself.
    if (value == 0)
        ++abortClears;
    manage.abortRequest = value;
}

std::uint32_t FakeSharedState::lineStatus()
{
    m_world.touch();
    return ending ? LineDownStatus : line;
}

void FakeSharedState::writeLineStatus(std::uint32_t status)
{
    line = status;
    lineStatusWrites.push_back(status);
}

void FakeSharedState::armTimer(int n, std::uint32_t count)
{
    // No tick can come between these two writes, because ticks are counted only in
    // FakeWorld::advanceToNextEvent.
    flags[n] = 0;
    counts[n] = count;
    arms.emplace_back(n, count);
}

bool FakeSharedState::timerRuns(int n)
{
    m_world.touch();
    return !ending && flags[n] == 0;
}

std::uint32_t FakeSharedState::rtsStatus()
{
    m_world.touch();
    return rts;
}

void FakeSharedState::writeRtsStatus(std::uint32_t status)
{
    rts = status;
    rtsWrites.push_back(status);
}

void FakeSharedState::writeReturnBlock(std::int32_t status, std::int32_t result)
{
    returnStatus = status;
    returnResult = result;
}

// ---------------------------------------------------------------- register

void FakeRegister::send(std::string_view data)
{
    // In full duplex, bytes go straight to the worker; in half duplex they wait in m_pending until
    // step sees the worker's RTS off.
    for (char c : data) {
        if (fullDuplex)
            toWorker.push_back(static_cast<unsigned char>(c));
        else
            m_pending.push_back(static_cast<unsigned char>(c));
    }
}

bool FakeRegister::carrier() const
{
    return fullDuplex || m_carrier || carrierStuck;
}

std::uint32_t FakeRegister::modemStatus() const
{
    std::uint32_t lines = 0;
    // DSR shows only while DTR is on; CTS is always on in full duplex and follows RTS in half
    // duplex, unless its works flag is cleared.
    if (dsrWorks && m_dtr)
        lines |= modem_status::Dsr;
    if (ctsWorks && (fullDuplex || m_rts))
        lines |= modem_status::Cts;
    if (carrier())
        lines |= modem_status::Carrier;
    return lines;
}

void FakeRegister::setDtr(bool on)
{
    // Only off-to-on changes count; DTR dropped at 1000 and raised at 1600 records 600 ms, and the
    // first raise records nothing.
    if (on && !m_dtr) {
        ++dtrRaises;
        if (m_dtrOffAt >= 0) {
            const long off = m_world.now() - m_dtrOffAt;
            shortestDtrOff = shortestDtrOff < 0 ? off : std::min(shortestDtrOff, off);
        }
    }
    if (!on && m_dtr)
        m_dtrOffAt = m_world.now();
    m_dtr = on;
}

void FakeRegister::setRts(bool on)
{
    if (on && !m_rts)
        ++rtsRaises;
    m_rts = on;
}

FakeRegister::Answer FakeRegister::nextAnswer(const std::string& data)
{
    // Scripted answers come first, in order, then answerFrame, and Ack otherwise; a connect passes
    // empty data.
    if (!answers.empty()) {
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return answerFrame ? answerFrame(data) : Answer::Ack;
}

void FakeRegister::reply(Answer answer)
{
    switch (answer) {
    case Answer::Ack: send(std::string(1, static_cast<char>(control::Ack))); break;
    case Answer::Nak: send(std::string(1, static_cast<char>(control::Nak))); break;
    case Answer::Eot: send(std::string(1, static_cast<char>(control::Eot))); break;
    case Answer::Silence: break;
    }
}

void FakeRegister::fromWorker(unsigned char byte)
{
    bytes.push_back(static_cast<char>(byte));
    // In half duplex, a byte sent without RTS on, or while the register holds the carrier, counts
    // as a violation.
    if (!fullDuplex && (!m_rts || m_carrier))
        ++halfDuplexViolations;
    if (onByte)
        onByte(byte);
    if (raw) {
        raw(byte);
        return;
    }
    // Inside a frame every byte is collected until CR completes it.
    if (m_inFrame) {
        m_frame.push_back(static_cast<char>(byte));
        if (byte == control::Cr)
            frameComplete();
        return;
    }
    switch (byte) {
    case control::Stx:
        m_inFrame = true;
        m_frame.assign(1, static_cast<char>(byte));
        break;
    // An ENQ ends a connect: the text collected since the last control byte is recorded, for
    // example 000001, or empty for a bare ENQ.
    case control::Enq:
        connects.push_back(m_idText);
        m_idText.clear();
        m_receiveArmed = false;
        m_sending = false; // a new session
        reply(nextAnswer({}));
        break;
    // An EOT after a receiving command's frame turns the register round: it sends ENQ and starts
    // its own frames at sequence 0.
    case control::Eot:
        m_idText.clear();
        if (m_receiveArmed && !m_sending) {
            m_receiveArmed = false;
            m_sending = true;
            m_sequence = 0;
            m_sentCount = 0;
            send(std::string(1, static_cast<char>(control::Enq)));
        }
        break;
    case control::Ack:
        m_naksInARow = 0;
        if (m_sending)
            sendNextFrame();
        break;
    case control::Nak:
        if (!m_sending)
            break;
        // A register sends a refused frame again a few times, then gives
        // the transfer up with an EOT, as the worker does with its frames.
        if (++m_naksInARow > ResendsBeforeGivingUp) {
            // The tenth NAK in a row, after nine resends, ends the transfer with an EOT.
            m_naksInARow = 0;
            m_sending = false;
            send(std::string(1, static_cast<char>(control::Eot)));
            break;
        }
        send(m_lastFrame);
        break;
    default: m_idText.push_back(static_cast<char>(byte)); break;
    }
}

void FakeRegister::frameComplete()
{
    m_inFrame = false;
    const auto* begin = reinterpret_cast<const unsigned char*>(m_frame.data());
    const ReceivedFrame frame {std::span<const unsigned char>(begin, m_frame.size()), false};
    if (!frame.valid()) {
        ++invalidFrames;
        reply(Answer::Nak);
        return;
    }
    const std::string data(frame.data());
    frames.push_back(data);
    // Characters 1 and 2 of the data are the code: /20-00/ gives 20, which arms sending on the
    // next EOT.
    const std::string code = data.substr(1, 2);
    m_receiveArmed = code == "20" || code == "21" || code == "50" || code == "90" || code == "99";
    reply(nextAnswer(data));
}

void FakeRegister::sendNextFrame()
{
    // With silentWhenDone the register stops without its EOT and leaves the worker waiting, unless
    // eotInsteadOfFrames is set.
    if (eotInsteadOfFrames || outgoing.empty()) {
        m_sending = false;
        if (silentWhenDone && !eotInsteadOfFrames)
            return;
        send(std::string(1, static_cast<char>(control::Eot)));
        return;
    }
    const int index = m_sentCount;
    const std::string frame = buildFrame(m_sequence, outgoing.front());
    // repeatAfter {0}: the ACK for frame 0 (index 1) gets frame 0 again once, and the following
    // ACK sends frame 1.
    if (repeatAfter.erase(index - 1) > 0) {
        send(m_lastFrame); // the previous frame once more, as if our ACK was lost
        return;
    }
    outgoing.pop_front();
    ++m_sentCount;
    // Sequence digits cycle 0 to 9.
    m_sequence = (m_sequence + 1) % 10;
    m_lastFrame = frame;
    if (corrupt.erase(index) > 0) {
        std::string bad = frame;
        // Changes the second-to-last character between 0 and 1 so the frame fails its check, once;
        // a NAK then resends m_lastFrame, which is the good frame.
        bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
        send(bad);
        return;
    }
    send(frame);
}

void FakeRegister::stepCalls(long now)
{
    // Each call raises the carrier at m_nextCallAt, delivers its frame once RTS is on, and ends
    // when RTS drops, with the next call 20 ms later.
    if (calls.empty() || !m_dtr)
        return;
    if (!m_callActive && now >= m_nextCallAt) {
        m_callActive = true;
        m_carrier = true;
    }
    if (m_callActive && !m_callDelivered && m_rts) {
        for (char c : buildFrame(0, calls.front()))
            toWorker.push_back(static_cast<unsigned char>(c));
        m_callDelivered = true;
    }
    if (m_callActive && m_callDelivered && !m_rts) {
        m_carrier = false;
        calls.pop_front();
        m_callActive = false;
        m_callDelivered = false;
        m_nextCallAt = now + 20;
    }
}

long FakeRegister::nextStepTime(long now) const
{
    constexpr long Never = std::numeric_limits<long>::max();
    const long next = now + 1;
    long at = Never;
    if (!fullDuplex) {
        // Pending bytes with RTS off must be flushed on the very next millisecond.
        if (!m_rts && !m_pending.empty())
            return next;
        if (m_carrierOffAt >= 0)
            at = std::min(at, std::max(m_carrierOffAt, next));
    }
    if (!calls.empty() && m_dtr) {
        if (!m_callActive)
            at = std::min(at, std::max(m_nextCallAt, next));
        else if (m_callDelivered != m_rts)
            return next; // delivering while RTS is on, ending once it is off
    }
    return at;
}

void FakeRegister::step(long now)
{
    if (!fullDuplex) {
        // Turnaround: RTS off raises the carrier, flushes everything pending, and holds the
        // carrier for CarrierHoldMilliseconds; an active call keeps it up.
        if (!m_rts && !m_pending.empty()) {
            m_carrier = true;
            while (!m_pending.empty()) {
                toWorker.push_back(m_pending.front());
                m_pending.pop_front();
            }
            m_carrierOffAt = now + CarrierHoldMilliseconds;
        } else if (m_carrierOffAt >= 0 && now >= m_carrierOffAt && !m_callActive) {
            m_carrier = false;
            m_carrierOffAt = -1;
        }
    }
    stepCalls(now);
}

int FakeRegister::endOfTransmissions() const
{
    int count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == static_cast<char>(control::Stx)) {
            // Frames are skipped from STX to CR, so bytes inside a frame are not counted as EOTs;
            // an unterminated frame ends the count.
            i = bytes.find(static_cast<char>(control::Cr), i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (bytes[i] != static_cast<char>(control::Eot))
            continue;
        // Three EOTs, six text bytes and an ENQ at offset 9 form a connect, not an end of
        // transmission.
        if (bytes.compare(i, 3, "\x04\x04\x04") == 0 && i + 9 < bytes.size() &&
            bytes[i + 9] == static_cast<char>(control::Enq)) {
            i += 9; // a connect
            continue;
        }
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------- line

bool FakeLine::settable()
{
    return m_world.host.deviceSettable;
}

void FakeLine::configure(int baudRate)
{
    m_world.host.configuredBaud = baudRate;
}

ReadOutcome FakeLine::readByte(unsigned char& byte)
{
    m_world.touch();
    auto& queue = m_world.peer.toWorker;
    // An empty queue returns at once without moving time; only a wait moves it.
    if (queue.empty())
        return ReadOutcome::Nothing;
    byte = queue.front();
    queue.pop_front();
    return ReadOutcome::Byte;
}

WriteOutcome FakeLine::writeByte(unsigned char byte)
{
    m_world.touch();
    // Writes are counted only when a failure is scripted; write number writeErrorAfter, from 0,
    // fails with EIO and never reaches the register.
    if (m_world.host.writeErrorAfter >= 0 && m_world.writes++ == m_world.host.writeErrorAfter)
        return {false, EIO};
    m_world.peer.fromWorker(byte);
    return {true, 0};
}

std::uint32_t FakeLine::modemStatus()
{
    m_world.touch();
    ++m_world.modemLooks;
    return m_world.peer.modemStatus();
}

void FakeLine::setDtr(bool on)
{
    m_world.peer.setDtr(on);
}

void FakeLine::setRts(bool on)
{
    m_world.peer.setRts(on);
}

void FakeLine::waitReadable(int milliseconds)
{
    // The controlling side's wake: a stop, a line status or a timer that ran
    // out ends the wait as a byte does.
    const auto signalled = [this, before = m_world.state.wakeSignals()] {
        return hasWakeEvent() && m_world.state.signalsWrites && m_world.state.wakeSignals() != before;
    };
    const long end = m_world.now() + milliseconds;
    while (m_world.now() < end && m_world.peer.toWorker.empty() && !signalled())
        m_world.advanceToNextEvent(end);
}

void FakeLine::waitWritable(int milliseconds)
{
    // The fake line is always writable, so a wait only lets the time pass.
    m_world.advance(milliseconds);
}

bool FakeLine::hasWakeEvent() const
{
    return m_world.host.wakeEvent;
}

void FakeClock::sleep(int milliseconds)
{
    if (milliseconds > Clock::PollMilliseconds)
        longSleeps.push_back(milliseconds);
    m_world.advance(milliseconds);
}

// ---------------------------------------------------------------- host

std::unique_ptr<SerialLine> FakePortHost::openDevice(int)
{
    // Only successful opens are counted.
    if (!deviceOpens)
        return nullptr;
    ++opens;
    return std::make_unique<FakeLine>(m_world);
}

bool FakePortHost::processReachable(std::uint32_t pid)
{
    return unreachable.count(pid) == 0;
}

std::optional<std::uint32_t> FakePortHost::passToPeer(SerialLine&, const ManageFields&)
{
    if (passFails)
        return std::nullopt;
    return 77u;
}

std::unique_ptr<SerialLine> FakePortHost::takeOver(const ManageFields&)
{
    if (!takeOverArrives)
        return nullptr;
    ++takeOvers;
    return std::make_unique<FakeLine>(m_world);
}

void FakePortHost::post(std::uint32_t window, std::uint32_t message)
{
    posts.emplace_back(window, message);
}

// ---------------------------------------------------------------- world

FakeWorld::FakeWorld(int tickMilliseconds) : m_tick(tickMilliseconds) {}

void FakeWorld::advance(int milliseconds)
{
    // The loop is needed because each step stops at the next event, which may come before end.
    const long end = m_now + milliseconds;
    while (m_now < end)
        advanceToNextEvent(end);
}

// Between two events nothing in the world changes: no timer is counted, no
// action is due and the register has nothing to do. Time jumps from one to
// the next, as if it had moved one millisecond at a time.
long FakeWorld::nextEventTime() const
{
    long next = peer.nextStepTime(m_now);
    // Ticks in between only count down: the next one that matters is the
    // one at which a timer runs out.
    if (const std::uint32_t ticks = state.ticksToNextTimeOut(); ticks != 0)
        next = std::min(next, (m_now / m_tick + static_cast<long>(ticks)) * m_tick);
    if (!m_actions.empty())
        next = std::min(next, std::max(m_actions.begin()->first, m_now + 1));
    return next;
}

void FakeWorld::advanceToNextEvent(long limit)
{
    // Time moves, so the count toward the spin limit starts over.
    m_operations = 0;
    const long before = m_now;
    m_now = std::min(limit, nextEventTime());
    // Counts the tick boundaries crossed: from 23 to 50 with a tick of 10 gives 5-2, which is 3
    // ticks. Due actions then run in time order, and the register steps last.
    if (const long ticks = m_now / m_tick - before / m_tick; ticks > 0)
        state.tick(static_cast<std::uint32_t>(ticks));
    while (!m_actions.empty() && m_actions.begin()->first <= m_now) {
        auto action = std::move(m_actions.begin()->second);
        m_actions.erase(m_actions.begin());
        action();
    }
    peer.step(m_now);
    if (m_now > VirtualTimeLimit)
        throw std::runtime_error("the worker waits for ever");
}

void FakeWorld::at(long time, std::function<void()> action)
{
    m_actions.emplace(time, std::move(action));
}

void FakeWorld::touch()
{
    if (++m_operations > OperationsWithoutWaitLimit)
        throw std::runtime_error("the worker spins without waiting");
}

} // namespace transfer_worker::link::testing
