#pragma once
// A simulated world for the worker's line and link: virtual time, the shared
// values with timers counted on a fast tick, and a register at the other end
// of the line with modem lines (DTR/RTS in, DSR/CTS/carrier out) in full or
// half duplex.
//
// Time moves only when the worker waits (a sleep, or a wait for the line),
// from one event of the world to the next, so every test is deterministic
// and fast. A worker that loops without ever waiting, or waits for ever, makes
// the world throw instead of hanging the test.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "transfer_worker/link/port_host.h"
#include "transfer_worker/link/serial_line.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::link::testing {

class FakeWorld;

class FakeSharedState final : public SharedState {
public:
    explicit FakeSharedState(FakeWorld& world) : m_world(world) {}

    ManageFields manage;
    std::uint32_t line = LineDownStatus;
    std::uint32_t counts[4] {};
    std::uint32_t flags[4] {};
    std::uint32_t rts = 0;
    std::int32_t returnStatus = 0;
    std::int32_t returnResult = 0;
    std::vector<std::pair<int, std::uint32_t>> arms; // (timer, count) in order
    std::vector<std::uint32_t> lineStatusWrites;
    std::vector<std::uint32_t> rtsWrites;
    int abortClears = 0;
    // The program ends: from now on a stop, the line down and every timer
    // run out, all at one moment, as the worker's ending state shows them.
    bool ending = false;
    // Runs after each look at the stop, for what happens right after one.
    std::function<void()> afterStopLook;

    // The controlling side signals the wake event after it writes the
    // stop, the line status or a time-out flag; false: a wake that went
    // missing.
    bool signalsWrites = true;

    // Ticks of the controlling side.
    void tick(std::uint32_t ticks = 1);
    // Ticks until the first running timer runs out; 0 when none runs.
    std::uint32_t ticksToNextTimeOut() const;
    // What the controlling side wakes the worker's line waits for (the stop,
    // the line status, the time-out flags), as one comparable value.
    std::array<std::uint32_t, 5> wakeSignals() const
    {
        return {manage.abortRequest, line, flags[1], flags[2], flags[3]};
    }

    ManageFields readManage() override;
    void writeWorkerWindow(std::uint32_t window) override { manage.workerWindow = window; }
    void writePeerPortHandle(std::uint32_t handle) override { manage.peerPortHandle = handle; }
    std::uint16_t abortRequest() override;
    void writeAbortRequest(std::uint16_t value) override;
    void writeDuplexMode(std::uint32_t mode) override { manage.duplexMode = mode; }
    void writeLineOpenFlag(std::uint32_t flag) override { manage.lineOpenFlag = flag; }
    std::uint32_t lineStatus() override;
    void writeLineStatus(std::uint32_t status) override;
    void armTimer(int n, std::uint32_t count) override;
    bool timerRuns(int n) override;
    std::uint32_t rtsStatus() override;
    void writeRtsStatus(std::uint32_t status) override;
    void writeReturnBlock(std::int32_t status, std::int32_t result) override;

private:
    FakeWorld& m_world;
};

// The register's side of the line.
class FakeRegister {
public:
    enum class Answer { Ack, Nak, Eot, Silence };

    explicit FakeRegister(FakeWorld& world) : m_world(world) {}

    // Line.
    bool fullDuplex = true;
    bool dsrWorks = true;  // DSR follows DTR
    bool ctsWorks = true;  // CTS on (full duplex) or following RTS (half duplex)
    bool carrierStuck = false;
    // Answers to connects and frames, taken from the front first; then
    // answerFrame (if set), then Ack.
    std::deque<Answer> answers;
    std::function<Answer(const std::string& data)> answerFrame;
    // Frame data the register sends when asked to (ENQ after the EOT that
    // follows a receiving command's frame: codes 20, 21, 50, 90, 99), then EOT.
    std::deque<std::string> outgoing;
    std::set<int> repeatAfter;  // send outgoing frame k (from 0) twice
    std::set<int> corrupt;      // send outgoing frame k once with a bad checksum
    bool eotInsteadOfFrames = false; // answer the receive request with ENQ, then EOT
    bool silentWhenDone = false;     // no EOT after the last outgoing frame
    // Call frames (command F0), sent while the register holds the carrier.
    std::deque<std::string> calls;
    // Raw mode: every byte goes here instead of the register's logic.
    std::function<void(unsigned char)> raw;
    // Sees every byte from the worker before the register's logic does.
    std::function<void(unsigned char)> onByte;

    // Transcript.
    std::string bytes;                 // every byte from the worker
    std::vector<std::string> frames;   // data of every valid frame received
    std::vector<std::string> connects; // the text between the EOTs and the ENQ of each connect
    int invalidFrames = 0;
    // EOTs outside frames and connect sequences.
    int endOfTransmissions() const;
    int halfDuplexViolations = 0;
    int dtrRaises = 0;
    long shortestDtrOff = -1; // ms from a drop of DTR to its next raise; -1 before any
    int rtsRaises = 0;

    // Queues bytes to the worker (after the turnaround in half duplex).
    void send(std::string_view data);

    // The wire, for the fake line and the world.
    std::deque<unsigned char> toWorker;
    void fromWorker(unsigned char byte);
    void setDtr(bool on);
    void setRts(bool on);
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    bool carrier() const;
    std::uint32_t modemStatus() const;
    void step(long now);
    // The first time after now at which step can change anything, as long
    // as the worker does nothing meanwhile.
    long nextStepTime(long now) const;

private:
    Answer nextAnswer(const std::string& data);
    void reply(Answer answer);
    void frameComplete();
    void sendNextFrame();
    void stepCalls(long now);

    FakeWorld& m_world;
    std::string m_frame;
    bool m_inFrame = false;
    std::string m_idText;
    bool m_receiveArmed = false; // the last command frame asked to receive
    bool m_sending = false;
    int m_sequence = 0;
    int m_sentCount = 0;
    std::string m_lastFrame;
    std::deque<unsigned char> m_pending;
    bool m_carrier = false;
    long m_carrierOffAt = -1;
    bool m_dtr = false;
    long m_dtrOffAt = -1;
    bool m_rts = false;
    bool m_callActive = false;
    bool m_callDelivered = false;
    long m_nextCallAt = 0;
    int m_naksInARow = 0;
};

class FakeLine final : public SerialLine {
public:
    explicit FakeLine(FakeWorld& world) : m_world(world) {}

    bool settable() override;
    void configure(int baudRate) override;
    ReadOutcome readByte(unsigned char& byte) override;
    WriteOutcome writeByte(unsigned char byte) override;
    std::uint32_t modemStatus() override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    void drain() override {}
    void waitReadable(int milliseconds) override;
    void waitWritable(int milliseconds) override;
    bool hasWakeEvent() const override;

private:
    FakeWorld& m_world;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(FakeWorld& world) : m_world(world) {}
    void sleep(int milliseconds) override;
    std::vector<int> longSleeps; // every sleep above the poll interval, in order

private:
    FakeWorld& m_world;
};

class FakePortHost final : public PortHost {
public:
    explicit FakePortHost(FakeWorld& world) : m_world(world) {}

    bool deviceOpens = true;
    bool deviceSettable = true;
    std::set<std::uint32_t> unreachable;
    bool passFails = false;
    bool takeOverArrives = true;
    int writeErrorAfter = -1; // a line that fails its n-th write (from 0) with EIO
    // The lines have the controlling side's wake event: their waits end when
    // the stop, the line status or a time-out flag changes.
    bool wakeEvent = true;

    int opens = 0;
    int takeOvers = 0;
    int configuredBaud = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> posts; // (window, message)

    std::unique_ptr<SerialLine> openDevice(int port) override;
    bool processReachable(std::uint32_t pid) override;
    std::optional<std::uint32_t> passToPeer(SerialLine& line, const ManageFields& fields) override;
    std::unique_ptr<SerialLine> takeOver(const ManageFields& fields) override;
    void post(std::uint32_t window, std::uint32_t message) override;
    int linesOpen = 0;

private:
    FakeWorld& m_world;
};

class FakeWorld {
public:
    explicit FakeWorld(int tickMilliseconds = 10);

    long now() const { return m_now; }
    // Moves time on by milliseconds, from one event (a tick that counts a
    // timer, an action, a step of the register) to the next.
    void advance(int milliseconds);
    // Moves time on to the next event, or to limit when that comes first.
    void advanceToNextEvent(long limit);
    // Runs action once time has reached time.
    void at(long time, std::function<void()> action);
    // Counts an operation of the worker; too many without time moving on
    // means the worker spins.
    void touch();
    int writes = 0;
    int modemLooks = 0; // modem-status reads of every line, in all

    FakeSharedState state {*this};
    FakeRegister peer {*this};
    FakeClock clock {*this};
    FakePortHost host {*this};

private:
    long nextEventTime() const;

    int m_tick;
    long m_now = 0;
    long m_operations = 0;
    std::multimap<long, std::function<void()>> m_actions;
};

} // namespace transfer_worker::link::testing
