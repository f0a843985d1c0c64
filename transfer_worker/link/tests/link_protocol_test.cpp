/*
 * Checks LinkProtocol against the FakeWorld simulated register: frame layout and validity, the
 * mapping from link status words to run results, the byte reader, connecting and sending with
 * retries, receiving, half-duplex RTS handling and call frames. Each test sets up how the fake
 * peer, clock and shared state behave, runs one protocol operation through the fixture's
 * WorkerLine, and then checks the returned status and the bytes the peer recorded. Timed events
 * are queued with world.at and fire as the fake clock advances while the worker sleeps or waits.
 * So a delay such as "+600" means simulated milliseconds, not real time.
 */
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/link/link_frame.h"
#include "transfer_worker/link/link_status.h"

namespace transfer_worker::link::testing {
namespace {

using Answer = FakeRegister::Answer;

// ---------------------------------------------------------------- frames

TEST(LinkFrame, ABWithSequenceZeroIsSevenBytes)
{
    // A frame is STX, one sequence digit, the data, a two-character checksum and CR, so "AB" gives
    // 1+1+2+2+1 = 7 bytes.
    EXPECT_EQ(frameChecksum('0', "AB"), "4D");
    EXPECT_EQ(buildFrame(0, "AB"), std::string("\x02" "0AB4D\r"));
    // Only the last decimal digit of the sequence goes on the wire: 13 is sent as '3'.
    EXPECT_EQ(buildFrame(13, "AB").substr(0, 2), "\x02" "3");
}

// The span does not own the bytes, so the string must outlive the frame. Every caller here uses
// the result within one full expression, or while the cases array is still alive.
ReceivedFrame received(const std::string& bytes, bool cut = false)
{
    return {std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), cut};
}

TEST(LinkFrame, ValidityOfReceivedFrames)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool cut;
        bool valid;
    };
    const std::string ab = buildFrame(0, "AB");
    // Two data bytes is the smallest valid frame, so a 6-byte frame fails. The checksum must match
    // exactly in upper-case hex. 1000 data bytes (1005 in all) is still accepted.
    const Case cases[] = {
        {"the AB frame", ab, false, true},
        {"one data byte: 6 bytes", buildFrame(0, "A"), false, false},
        {"no data", buildFrame(0, ""), false, false},
        {"wrong checksum", "\x02" "0AB4E\r", false, false},
        {"lower-case checksum", "\x02" "0AB4d\r", false, false},
        {"no STX", "X0AB4D\r", false, false},
        {"cut by a failed read", ab, true, false},
        {"1000 data bytes", buildFrame(5, std::string(1000, 'Z')), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(received(c.bytes, c.cut).valid(), c.valid) << c.what;
    }
    EXPECT_EQ(received(ab).data(), "AB");
    // An invalid frame yields no data, even when its body is readable.
    EXPECT_EQ(received("\x02" "0AB4E\r").data(), "");
}

TEST(MapLinkError, StatusWordsToResults)
{
    // The low byte alone maps 1 to 37, 2 to 38 and any other nonzero value to 50. A high byte of
    // 0x01 gives 40 whatever the low byte is. 0x02 to 0x05 give 31 to 34, 0x10 gives 36, and 0x06
    // and WriteFailed fall back to 50.
    const std::pair<LinkStatus, int> cases[] = {
        {0, 0},         {1, 37},        {2, 38},        {3, 50},        {5, 50},      {0xFF, 50},
        {0x0100, 40},   {0x01FF, 40},   {0x0200, 31},   {0x0305, 32},   {0x0400, 33}, {0x0500, 34},
        {0x1000, 36},   {0x10FF, 36},   {0x0600, 50},   {link_status::WriteFailed, 50},
        {0x10100, 50}, // a wide LineStatus never reads as a smaller one
    };
    for (auto [status, expected] : cases)
        EXPECT_EQ(mapLinkError(status), expected) << std::hex << status;
}

// ---------------------------------------------------------------- byte reader

class ByteReader : public LinkFixture {};

TEST_F(ByteReader, StxRestartsAFrameAndControlBytesEndTheRead)
{
    // Bytes before an STX are dropped: "noise" is skipped and the frame that follows is read
    // whole.
    bringUp();
    world.peer.send("noise\x02" "0AB4D\r");
    // This timer gives the read 10 ticks; the silence test below shows they last at least 100 ms.
    world.state.armTimer(3, 10);
    ASSERT_EQ(link.receiveFrame(), link_status::Done);
    EXPECT_EQ(link.lastFrame().data(), "AB");

    // Each control byte ends the read at once, with its own status from 1 to 4.
    const std::pair<unsigned char, LinkStatus> controls[] = {
        {control::Eot, 1}, {control::Enq, 2}, {control::Ack, 3}, {control::Nak, 4}};
    for (auto [byte, status] : controls) {
        world.peer.send(text(byte));
        EXPECT_EQ(link.receiveFrame(), status);
    }
}

TEST_F(ByteReader, MoreThan1005BytesWithoutCrAreRefusedEvenWithARightChecksum)
{
    bringUp();
    const std::string full = buildFrame(0, std::string(1000, 'Q')); // 1005 bytes: fits
    world.peer.send(full);
    world.state.armTimer(3, 10);
    ASSERT_EQ(link.receiveFrame(), link_status::Done);
    EXPECT_TRUE(link.lastFrame().valid());

    // At 1006 bytes the read stops with the buffer full. It still reports Done, but the frame is
    // invalid and holds exactly ReceiveBufferSize bytes.
    const std::string over = buildFrame(0, std::string(1001, 'Q')); // 1006 bytes
    world.peer.send(over);
    ASSERT_EQ(link.receiveFrame(), link_status::Done);
    EXPECT_FALSE(link.lastFrame().valid());
    EXPECT_EQ(link.lastFrame().bytes.size(), ReceiveBufferSize);
}

TEST_F(ByteReader, SilenceEndsWithTimeOutAndALineStatusEndsAtOnce)
{
    bringUp();
    world.state.armTimer(3, 10);
    const long start = world.now();
    EXPECT_EQ(link.receiveFrame(), link_status::TimeOut);
    // Silence lasts the whole timer: 10 ticks of 10 ms before TimeOut.
    EXPECT_GE(world.now() - start, 100); // 10 ticks of 10 ms

    world.state.armTimer(3, 10);
    // A line status written 30 ms into the wait ends the read early and is returned unchanged.
    world.at(world.now() + 30, [this] { world.state.line = 0x0203; });
    EXPECT_EQ(link.receiveFrame(), 0x0203u);
}

// ---------------------------------------------------------------- connect and send

enum class Operation { ConnectWithId, ConnectEnq, SendFrame };

// One row of the parameterised table below: an operation, how the world is arranged before it, and
// the result expected after mapLinkError.
struct Outcome {
    const char* scenario;
    Operation operation;
    std::function<void(FakeWorld&)> arrange;
    int expected; // run result after mapLinkError
};

class ConnectAndSend : public LinkFixture, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ConnectAndSend, EndsWithTheResultOfItsScenario)
{
    const Outcome& outcome = GetParam();
    // The scenario text itself picks half duplex, so renaming that row silently moves it to full
    // duplex.
    bringUp(outcome.scenario == std::string("CTS stall, half duplex") ? 0 : 1);
    outcome.arrange(world);
    LinkStatus status = 0;
    switch (outcome.operation) {
    case Operation::ConnectWithId: status = link.connectWithId("000042"); break;
    case Operation::ConnectEnq: status = link.connectEnq(); break;
    case Operation::SendFrame: status = link.sendFrame("/10-00/"); break;
    }
    EXPECT_EQ(mapLinkError(status), outcome.expected) << outcome.scenario;
}

void silence(FakeWorld& world)
{
    // Both the per-frame answer and the queued answers are set to silence, so no path through the
    // peer replies. The three entries cover the three tries a connect makes.
    world.peer.answerFrame = [](const std::string&) { return Answer::Silence; };
    world.peer.answers = {Answer::Silence, Answer::Silence, Answer::Silence};
}

// Rows with the same scenario name but different operations are distinct cases. Two NAKs then an
// ACK still succeed, while three NAKs give NoAnswer, which bounds the tries at three.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConnectAndSend,
    ::testing::Values(
        Outcome {"acknowledged", Operation::ConnectWithId, [](FakeWorld&) {}, 0},
        Outcome {"silence", Operation::ConnectWithId, silence, result::NoAnswer},
        Outcome {"silence", Operation::ConnectEnq, silence, result::NoAnswer},
        Outcome {"NAK x3", Operation::ConnectEnq,
                 [](FakeWorld& w) { w.peer.answers = {Answer::Nak, Answer::Nak, Answer::Nak}; }, result::NoAnswer},
        Outcome {"acknowledged", Operation::SendFrame, [](FakeWorld&) {}, 0},
        Outcome {"NAK x2 then ACK", Operation::SendFrame,
                 [](FakeWorld& w) { w.peer.answers = {Answer::Nak, Answer::Nak}; }, 0},
        Outcome {"NAK x3", Operation::SendFrame,
                 [](FakeWorld& w) { w.peer.answers = {Answer::Nak, Answer::Nak, Answer::Nak}; }, result::NoAnswer},
        Outcome {"silence", Operation::SendFrame, silence, result::NoAnswer},
        Outcome {"EOT", Operation::SendFrame, [](FakeWorld& w) { w.peer.answers = {Answer::Eot}; },
                 result::RegisterEnded},
        Outcome {"stop 4096 before sending", Operation::SendFrame,
                 [](FakeWorld& w) { w.state.manage.abortRequest = StopRequest; }, result::StopRequest},
        Outcome {"stop 4096 after a NAK", Operation::SendFrame,
                 [](FakeWorld& w) {
                     // The capture refers to the fixture's own world, which lives for the whole
                     // test. The stop is raised while the first NAK is being answered.
                     w.peer.answerFrame = [&w](const std::string&) {
                         w.state.manage.abortRequest = StopRequest;
                         return Answer::Nak;
                     };
                 },
                 result::StopRequest},
        Outcome {"stop 4096 while connecting", Operation::ConnectEnq,
                 [](FakeWorld& w) {
                     silence(w);
                     // The stop arrives 20 ms into a connect that gets no reply, so it must end
                     // the wait instead of the retries running out.
                     w.at(w.now() + 20, [&w] { w.state.manage.abortRequest = StopRequest; });
                 },
                 result::StopRequest},
        Outcome {"LineStatus 256", Operation::SendFrame,
                 [](FakeWorld& w) {
                     w.peer.answers = {Answer::Silence};
                     // One silent answer keeps the worker waiting until the line goes down 50 ms
                     // in.
                     w.at(w.now() + 50, [&w] { w.state.line = LineDownStatus; });
                 },
                 result::LineDown},
        Outcome {"LineStatus 256", Operation::ConnectWithId,
                 [](FakeWorld& w) {
                     w.peer.answers = {Answer::Silence};
                     w.at(w.now() + 50, [&w] { w.state.line = LineDownStatus; });
                 },
                 result::LineDown},
        Outcome {"CTS stall", Operation::SendFrame, [](FakeWorld& w) { w.peer.ctsWorks = false; }, result::CtsMissing},
        Outcome {"CTS stall, half duplex", Operation::SendFrame, [](FakeWorld& w) { w.peer.ctsWorks = false; },
                 result::CtsMissing},
        Outcome {"write fails with errno 1", Operation::SendFrame,
                 [](FakeWorld& w) { w.host.writeErrorAfter = 0; }, result::OtherLinkStatus}));

// What the controlling side writes during a wait on the line ends it at once
// when it wakes the worker; what nobody signals is looked at again within
// the line's longest wait: long with the wake event, short without it.
TEST(LinkWaits, AStopOrALineStatusEndsAWaitOnTheLineAtOnceOrWithinTheLongestWait)
{
    // How the worker is woken. "within" is the most time allowed from the change to the end of the
    // operation.
    struct Wake {
        const char* what;
        bool wakeEvent;
        bool signalled;
        long within; // ms from the change to the end of the operation
    };
    struct Case {
        const char* what;
        int mode;
        std::function<void(FakeWorld&)> change;
        std::function<LinkStatus(LinkProtocol&)> operation;
        LinkStatus expected;
    };
    // A signalled write must end the wait within 2 ms. An unsignalled one is noticed within the
    // line's longest wait: WokenLineWaitMilliseconds when a wake event exists,
    // LineWaitMilliseconds when it does not.
    const Wake wakes[] = {
        {"signalled", true, true, 2},
        {"a wake that went missing", true, false, WokenLineWaitMilliseconds},
        {"a line without the wake event", false, false, LineWaitMilliseconds},
    };
    const auto sendFrame = [](LinkProtocol& link) { return link.sendFrame("/10-00/"); };
    const auto readCall = [](LinkProtocol& link) {
        std::string data;
        return link.receiveCallFrame(data);
    };
    const auto readData = [](LinkProtocol& link) {
        std::string data;
        return link.receiveDataFrame(data);
    };
    // A stop during a call-frame read is reported as CallStopped, not as the raw StopRequest the
    // other reads return.
    const Case cases[] = {
        {"stop while a silent register's data frame is awaited", 1,
         [](FakeWorld& w) { w.state.manage.abortRequest = StopRequest; }, readData, StopRequest},
        {"line down while the frame waits for its answer", 1,
         [](FakeWorld& w) { w.state.line = LineDownStatus; }, sendFrame, LineDownStatus},
        {"stop while a call frame is read", 0, [](FakeWorld& w) { w.state.manage.abortRequest = StopRequest; },
         readCall, link_status::CallStopped},
    };
    // Every wake mode is crossed with every case, and each pair gets a fresh world, line and
    // protocol.
    for (const Wake& wake : wakes) {
        for (const Case& c : cases) {
            // A tick far longer than any wait here: no timer runs out and
            // wakes the worker in between.
            FakeWorld world(100'000);
            world.state.manage.peerWindow = PeerWindow;
            world.host.wakeEvent = wake.wakeEvent;
            world.state.signalsWrites = wake.signalled;
            WorkerLine line {world.state, world.clock, world.host};
            LinkProtocol link {line};
            world.peer.fullDuplex = c.mode != 0;
            ASSERT_EQ(line.openLine({c.mode, 0, 1}, 0), 0u);
            silence(world);
            // In the half-duplex case the register holds the carrier, as it does while a call
            // frame is being read.
            world.peer.carrierStuck = c.mode == 0;
            // 37 ms falls inside the first wait on the line, so the change lands mid-wait rather
            // than between waits.
            const long changed = world.now() + 37; // inside the first wait on the line
            world.at(changed, [&] { c.change(world); });
            EXPECT_EQ(c.operation(link), c.expected) << c.what << ", " << wake.what;
            EXPECT_LE(world.now() - changed, wake.within) << c.what << ", " << wake.what;
        }
    }
}

TEST_F(ConnectAndSend, ConnectSendsThreeEotsTheIdAndEnqAndResetsTheSequence)
{
    bringUp();
    // A sent frame moves the sequence from 0 to 1, so the reset after connecting can be seen.
    ASSERT_EQ(link.sendFrame("AB"), 0u);
    EXPECT_EQ(link.sendSequence(), 1);
    ASSERT_EQ(link.connectWithId("000042"), 0u);
    EXPECT_EQ(link.sendSequence(), 0);
    // The last 10 bytes are three EOTs, the six-character id and ENQ.
    EXPECT_EQ(world.peer.bytes.substr(world.peer.bytes.size() - 10), "\x04\x04\x04" "000042\x05");
    ASSERT_EQ(world.peer.connects.size(), 1u);
    EXPECT_EQ(world.peer.connects[0], "000042");
}

TEST_F(ConnectAndSend, SilentConnectTriesThreeTimesThenSendsOneEot)
{
    bringUp();
    silence(world);
    ASSERT_EQ(link.connectEnq(), link_status::NoAnswer);
    // Each of the three tries sends one ENQ; after the last fails, a single EOT closes the
    // attempt.
    EXPECT_EQ(world.peer.bytes, "\x05\x05\x05\x04");
}

TEST_F(ConnectAndSend, SequenceReturnsToZeroAfterNine)
{
    bringUp();
    std::string digits;
    // Eleven frames run the sequence past 9 once.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(link.sendFrame("DATA"), 0u);
    }
    for (const std::string& frame : world.peer.frames)
        EXPECT_EQ(frame, "DATA");
    // The digit after each STX is collected. "DATA" and the hex checksum never contain STX, so
    // each hit is a frame start.
    for (std::size_t i = 0; i + 1 < world.peer.bytes.size(); ++i)
        if (world.peer.bytes[i] == '\x02')
            digits += world.peer.bytes[i + 1];
    EXPECT_EQ(digits, "01234567890");
}

TEST_F(ConnectAndSend, NakedFrameIsSentAgainWithTheSameSequence)
{
    bringUp();
    world.peer.answers = {Answer::Nak};
    ASSERT_EQ(link.sendFrame("AB"), 0u);
    // After a NAK, the same frame with sequence 0 is sent again, byte for byte.
    EXPECT_EQ(world.peer.bytes, buildFrame(0, "AB") + buildFrame(0, "AB"));
}

// ---------------------------------------------------------------- receive

class Receive : public LinkFixture {
protected:
    // Sends the command frame, then asks to receive.
    LinkStatus start()
    {
        // Connects, sends the command frame, and only then asks the register to send.
        EXPECT_EQ(link.connectEnq(), 0u);
        EXPECT_EQ(link.sendFrame("/20-00/"), 0u);
        return link.requestReceive();
    }
    std::vector<std::string> receiveAll(LinkStatus& last)
    {
        std::vector<std::string> got;
        std::string data;
        // Collects data until the first nonzero status, which is left in last as the reason the
        // transfer ended.
        while ((last = link.receiveDataFrame(data)) == 0)
            got.push_back(data);
        return got;
    }
};

// repeatAfter and corrupt point into outgoing. Repeats must be dropped and corrupted frames asked
// for again, so the received list ends up exactly outgoing in order.
TEST_F(Receive, FramesArriveInOrderWithRepeatsAndBadFramesSortedOut)
{
    bringUp();
    world.peer.outgoing = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "FA", "FB"};
    world.peer.repeatAfter = {1, 9};
    world.peer.corrupt = {3, 10};
    ASSERT_EQ(start(), 0u);
    LinkStatus last = 0;
    const auto got = receiveAll(last);
    EXPECT_EQ(last, link_status::Eot);
    EXPECT_EQ(got, (std::vector<std::string> {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "FA", "FB"}));
}

TEST_F(Receive, AGapShorterThanTheTimerIsWaitedOutALongerOneEndsTheWait)
{
    bringUp();
    world.peer.outgoing = {"ONE"};
    ASSERT_EQ(start(), 0u);
    // Hold the first frame back for 600 ms: 60 of the 70 ticks.
    world.peer.outgoing.clear();
    // A no-op raw handler means the worker's replies no longer make the peer send; only the
    // scheduled send delivers the frame.
    world.peer.raw = [](unsigned char) {};
    // 600 ms is 60 of the 70 ticks the data wait allows, so the frame still arrives in time.
    world.at(world.now() + 600, [this] { world.peer.send(buildFrame(0, "ONE")); });
    std::string data;
    ASSERT_EQ(link.receiveDataFrame(data), 0u);
    EXPECT_EQ(data, "ONE");
    // Nothing more: 70 ticks of silence.
    EXPECT_EQ(link.receiveDataFrame(data), link_status::NoAnswer);
}

TEST_F(Receive, AFrameOfOneDataByteIsAnsweredWithNak)
{
    bringUp();
    world.peer.outgoing = {"ONE"};
    ASSERT_EQ(start(), 0u);
    world.peer.outgoing.clear();
    std::string replies;
    world.peer.raw = [&](unsigned char byte) { replies += static_cast<char>(byte); };
    // The 6-byte frame is refused with a NAK. The good frame 50 ms later is the one returned.
    world.peer.send(buildFrame(0, "A")); // 6 bytes
    world.at(world.now() + 50, [this] { world.peer.send(buildFrame(0, "AB")); });
    std::string data;
    ASSERT_EQ(link.receiveDataFrame(data), 0u);
    EXPECT_EQ(data, "AB");
    EXPECT_EQ(replies, "\x06\x15") << "ACK for the ENQ, NAK for the short frame";
}

TEST_F(Receive, EotRightAfterEnqEndsAtOnce)
{
    bringUp();
    // The peer answers with EOT instead of any frame, and the read returns Eot at once.
    world.peer.eotInsteadOfFrames = true;
    ASSERT_EQ(start(), 0u);
    std::string data;
    EXPECT_EQ(link.receiveDataFrame(data), link_status::Eot);
}

TEST_F(Receive, NoEnqAfterThreeWaitsIsNoAnswer)
{
    bringUp();
    ASSERT_EQ(link.connectEnq(), 0u);
    EXPECT_EQ(link.requestReceive(), link_status::NoAnswer);
    // Four EOTs: the request, two more after time-outs, and a final one.
    EXPECT_EQ(world.peer.endOfTransmissions(), 4); // the request, two more after time-outs, a last one
}

TEST_F(Receive, StopRequestWhileReceivingSendsEotAndEnds)
{
    bringUp();
    world.peer.outgoing = {"ONE", "TWO"};
    ASSERT_EQ(start(), 0u);
    std::string data;
    ASSERT_EQ(link.receiveDataFrame(data), 0u);
    world.state.manage.abortRequest = StopRequest;
    const int eots = world.peer.endOfTransmissions();
    // A stop between data frames ends the receive with StopRequest, after exactly one more EOT.
    EXPECT_EQ(link.receiveDataFrame(data), StopRequest);
    EXPECT_EQ(world.peer.endOfTransmissions(), eots + 1);
}

TEST_F(Receive, SendEotWaitsHalfASecondOnEachSide)
{
    bringUp();
    world.clock.longSleeps.clear();
    EXPECT_EQ(link.sendEot(), 0u);
    // Ten sleeps of 100 ms, half a second before the EOT and half after it.
    EXPECT_EQ(world.clock.longSleeps, std::vector<int>(10, 100));
    EXPECT_EQ(world.peer.bytes.back(), '\x04');
}

// ---------------------------------------------------------------- half duplex

TEST_F(ConnectAndSend, HalfDuplexTurnsRtsAroundAndNeverTalksOverTheCarrier)
{
    bringUp(0);
    EXPECT_TRUE(line.halfDuplex());
    // Half duplex leaves RTS off between writes.
    EXPECT_EQ(world.state.rts, 0u) << "RTS is not held on in half duplex";
    ASSERT_EQ(link.connectWithId("000001"), 0u);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(link.sendFrame("FRAME"), 0u);
    EXPECT_EQ(world.peer.frames.size(), 3u);
    EXPECT_EQ(world.peer.halfDuplexViolations, 0);
    // Four writes (the connect and three frames) each raise RTS once, and it is dropped again
    // after each, as the 1,0 pairs show.
    EXPECT_EQ(world.peer.rtsRaises, 4); // one turnaround per write
    EXPECT_EQ(world.state.rts, 0u);
    EXPECT_EQ(world.state.rtsWrites, (std::vector<std::uint32_t> {1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(ConnectAndSend, HalfDuplexWaitsForTheCarrierToDropBeforeTalking)
{
    bringUp(0);
    world.peer.carrierStuck = true;
    // The carrier drops at 300 ms, within the 50-tick limit of 500 ms.
    world.at(world.now() + 300, [this] { world.peer.carrierStuck = false; }); // within 50 ticks
    ASSERT_EQ(link.sendFrame("AB"), 0u);
    EXPECT_GE(world.now(), 300);
    EXPECT_EQ(world.peer.halfDuplexViolations, 0);

    world.peer.carrierStuck = true; // for good: 50 ticks, then 0x0400
    // A carrier that never drops uses up the 50 ticks and gives status 0x0400, which maps to
    // CarrierStayed.
    EXPECT_EQ(mapLinkError(link.sendFrame("AB")), result::CarrierStayed);
}

TEST_F(ConnectAndSend, FullDuplexHoldsRtsAndDoesNotWriteWithoutCarrierOrDsr)
{
    bringUp(2); // any nonzero mode is full duplex
    EXPECT_FALSE(line.halfDuplex());
    EXPECT_EQ(world.state.rts, 1u);
    world.peer.dsrWorks = false;
    // While DSR is off the write waits with no limit, here for 5 simulated seconds.
    world.at(world.now() + 5000, [this] { world.peer.dsrWorks = true; }); // no time limit while DSR is off
    ASSERT_EQ(link.sendFrame("AB"), 0u);
    EXPECT_GE(world.now(), 5000);
    // RTS is raised once, at bring-up, and held there in full duplex.
    EXPECT_EQ(world.peer.rtsRaises, 1);
}

// ---------------------------------------------------------------- call frames

class CallFrames : public LinkFixture {};

TEST_F(CallFrames, ACallIsReadWhileTheRegisterHoldsTheCarrier)
{
    bringUp(0);
    world.peer.calls = {"S0123456789"};
    std::string data;
    ASSERT_EQ(link.receiveCallFrame(data), 0u);
    EXPECT_EQ(data, "S0123456789");
    // A call read in half duplex leaves RTS off and the line status at 0.
    EXPECT_EQ(world.state.rts, 0u);
    EXPECT_EQ(world.state.line, 0u);
}

TEST_F(CallFrames, BadFrameStopAndLineStatusSix)
{
    bringUp(0);
    // One data byte makes a bad frame, which returns Nak.
    world.peer.calls = {"A"}; // one data byte: a bad frame
    std::string data;
    EXPECT_EQ(link.receiveCallFrame(data), link_status::Nak);

    world.at(world.now() + 100, [this] { world.state.manage.abortRequest = StopRequest; });
    EXPECT_EQ(link.receiveCallFrame(data), link_status::CallStopped);
    // The stop is cleared, because a stop still set would end the next read at once (as the later
    // test shows).
    world.state.manage.abortRequest = 0;

    // The register holds the carrier but sends nothing; the controlling side ends the read.
    world.peer.carrierStuck = true;
    // The register holds the carrier and sends nothing. A line status of 6, written 100 ms in,
    // makes the read return TimeOut.
    world.at(world.now() + 100, [this] { world.state.line = 6; });
    EXPECT_EQ(link.receiveCallFrame(data), link_status::TimeOut);
    EXPECT_EQ(world.state.rts, 0u);
}

TEST_F(CallFrames, AStopIsSeenWhileTheRegisterHoldsTheCarrierAndSendsNothing)
{
    bringUp(0);
    world.peer.carrierStuck = true;
    std::string data;
    // Given while the frame is read.
    const long start = world.now();
    // The stop must end the read within 100 ms of being given, even though the carrier stays on.
    world.at(start + 1000, [this] { world.state.manage.abortRequest = StopRequest; });
    EXPECT_EQ(link.receiveCallFrame(data), link_status::CallStopped);
    EXPECT_EQ(world.state.rts, 0u);
    EXPECT_LT(world.now(), start + 1100);
    // Given before, with the carrier on already.
    EXPECT_EQ(link.receiveCallFrame(data), link_status::CallStopped);
}

TEST_F(CallFrames, ALineThatDropsWhileNoCallComesEndsTheWait)
{
    bringUp(0);
    const long start = world.now();
    // The line status set 1000 ms in is returned as it is, within 100 ms.
    world.at(start + 1000, [this] { world.state.line = LineDownStatus; });
    std::string data;
    EXPECT_EQ(link.receiveCallFrame(data), LineDownStatus);
    EXPECT_LT(world.now(), start + 1100);
}

TEST_F(CallFrames, AFrameThatNeverEndsEndsTheReadInBoundedTime)
{
    bringUp(0);
    world.peer.carrierStuck = true;
    const long start = world.now();
    std::string data;
    // A frame that never ends hits the read's limit of 400 ticks of 10 ms. The bounds below allow
    // some slack either side of 4000 ms.
    EXPECT_EQ(link.receiveCallFrame(data), link_status::CallTimedOut);
    EXPECT_EQ(world.state.rts, 0u);
    // 400 ticks of 10 ms.
    EXPECT_GE(world.now() - start, 3900);
    EXPECT_LE(world.now() - start, 5000);
}

} // namespace
} // namespace transfer_worker::link::testing
