/*
 * Drives WorkerLine::openLineForRun, hangUp and closePort against a fake world of host, peer
 * modem, clock and shared state. Each test checks run results, modem lines, the sleeps taken and
 * the timers armed. Cases cover a first line-up, repeats with the same or other settings, a
 * missing DSR, a stop while waiting, each port failure, take-over of a dialled line and line-ups
 * on a port held across a hang-up.
 */
#include <gtest/gtest.h>

#include "link_fixture.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link::testing {
namespace {

class LineUp : public LinkFixture {};

TEST_F(LineUp, BringsTheLineUpAndTellsThePeer)
{
    // These are the pids openPort checks for reachability before passing the port to the peer.
    world.state.manage.workerPid = 10;
    world.state.manage.peerPid = 20;
    // Settings {1, 2, 1} are full duplex, baud index 2 (9600) and port 1; index 0 takes the 1000
    // ms settling wait.
    ASSERT_EQ(line.openLineForRun({1, 2, 1}, 0), 0);
    EXPECT_EQ(world.host.opens, 1);
    EXPECT_EQ(world.host.configuredBaud, 9600);
    EXPECT_EQ(world.state.manage.peerPortHandle, 77u);
    EXPECT_EQ(world.state.line, 0u);
    EXPECT_EQ(world.state.manage.duplexMode, 1u);
    EXPECT_TRUE(world.peer.dtr());
    EXPECT_TRUE(world.peer.rts()) << "full duplex holds RTS";
    EXPECT_EQ(world.state.rts, 1u);
    EXPECT_EQ(world.host.posts, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{PeerWindow, message::LineUp}}));
    EXPECT_EQ(world.clock.longSleeps, std::vector<int> {1000});
    // Timer 3 bounds the wait for DSR; timer 2 is armed only once DSR is on.
    const std::vector<std::pair<int, std::uint32_t>> arms {{3, 300}, {2, 300}};
    EXPECT_EQ(world.state.arms, arms);
}

TEST_F(LineUp, SameSettingsWhileUpReturnAtOnceOtherSettingsGive41)
{
    bringUp(1);
    const long then = world.now();
    const auto posts = world.host.posts.size();
    EXPECT_EQ(line.openLineForRun({1, 0, 1}, 0), 0);
    EXPECT_EQ(world.now(), then);
    EXPECT_EQ(world.host.posts.size(), posts);
    EXPECT_EQ(world.peer.dtrRaises, 1);
    EXPECT_EQ(world.host.opens, 1);

    // Each call differs from the line that is up, {1, 0, 1}, in exactly one of mode, baud index or
    // port.
    EXPECT_EQ(line.openLineForRun({1, 1, 1}, 0), result::LineSettingsDiffer);
    EXPECT_EQ(line.openLineForRun({0, 0, 1}, 0), result::LineSettingsDiffer);
    EXPECT_EQ(line.openLineForRun({1, 0, 2}, 0), result::LineSettingsDiffer);
}

TEST_F(LineUp, MissingDsrGives35AfterTimer3AndLeavesTheLineDown)
{
    // DSR never comes on, so the wait lasts until timer 3 runs out, then drops DTR and marks the
    // line down without posting LineUp.
    world.peer.dsrWorks = false;
    EXPECT_EQ(line.openLineForRun({0, 0, 1}, 0), result::DsrMissing);
    EXPECT_GE(world.now(), 3000); // 300 ticks of 10 ms
    EXPECT_FALSE(world.peer.dtr());
    EXPECT_EQ(world.state.line, LineDownStatus);
    EXPECT_TRUE(world.host.posts.empty());
}

TEST_F(LineUp, AStopWhileWaitingForDsrGives36AndIsNotCleared)
{
    world.peer.dsrWorks = false;
    // waitForDsr returns the AbortRequest value, mapped to 36, and leaves it set because only the
    // library clears it.
    world.state.manage.abortRequest = StopRequest;
    EXPECT_EQ(line.openLineForRun({0, 0, 1}, 0), result::StopRequest);
    EXPECT_EQ(world.state.abortClears, 0);
    EXPECT_EQ(world.state.manage.abortRequest, StopRequest);
}

TEST_F(LineUp, TheWaitForDsrLooksTwentyTimesASecondAndSeesAStopWithinALook)
{
    world.peer.dsrWorks = false;
    world.at(2000, [this] { world.state.manage.abortRequest = StopRequest; });
    EXPECT_EQ(line.openLineForRun({0, 0, 1}, 1), result::StopRequest);
    // Two seconds of waiting: about 40 looks, where a spinning wait makes
    // hundreds.
    EXPECT_LE(world.modemLooks, 45);
    EXPECT_GE(world.modemLooks, 20) << "the wait still looks";
    // The stop set at 2000 ms is seen no later than one look after it.
    EXPECT_LE(world.now(), 2000 + Clock::ModemLookMilliseconds);
}

// One failing line-up: a label, the settings passed, a change made to the fake world before the
// call, and the result expected.
struct PortFailure {
    const char* what;
    LineSettings settings;
    std::function<void(FakeWorld&)> arrange;
    int expected;
};

class PortFailures : public LinkFixture, public ::testing::WithParamInterface<PortFailure> {};

TEST_P(PortFailures, GiveTheirCodeAndHoldNoPort)
{
    const PortFailure& failure = GetParam();
    world.state.manage.workerPid = 10;
    world.state.manage.peerPid = 20;
    // Pids 10, 20 and 30 let each case make the worker, peer or port owner unreachable.
    world.state.manage.portOwnerPid = 30;
    failure.arrange(world);
    EXPECT_EQ(line.openLineForRun(failure.settings, 0), failure.expected) << failure.what;
    // A failed open or take-over never stores the port, so nothing is held and LineStatus stays
    // nonzero.
    EXPECT_FALSE(line.portOpen()) << failure.what;
    EXPECT_NE(world.state.line, 0u) << failure.what;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PortFailures,
    ::testing::Values(
        PortFailure {"baud index 6", {0, 6, 1}, [](FakeWorld&) {}, result::PortOutOfRange},
        PortFailure {"port 0", {0, 0, 0}, [](FakeWorld&) {}, result::PortOutOfRange},
        PortFailure {"port 5", {0, 0, 5}, [](FakeWorld&) {}, result::PortOutOfRange},
        PortFailure {"device missing", {0, 0, 1}, [](FakeWorld& w) { w.host.deviceOpens = false; },
                     result::PortNotOpened},
        PortFailure {"no settings", {0, 0, 1}, [](FakeWorld& w) { w.host.deviceSettable = false; },
                     result::PortNotSettable},
        PortFailure {"worker gone", {0, 0, 1}, [](FakeWorld& w) { w.host.unreachable = {10}; },
                     result::OwnProcessNotOpened},
        PortFailure {"peer gone", {0, 0, 1}, [](FakeWorld& w) { w.host.unreachable = {20}; },
                     result::PeerProcessNotOpened},
        PortFailure {"hand-over fails", {0, 0, 1}, [](FakeWorld& w) { w.host.passFails = true; },
                     result::DuplicationFailed},
        PortFailure {"take-over: owner gone", {0, 0, 1},
                     [](FakeWorld& w) {
                         // A nonzero lineOpenFlag makes acquirePort take over instead of opening.
                         // Take-over checks owner, then peer, then worker, each with its own code.
                         w.state.manage.lineOpenFlag = 1;
                         w.host.unreachable = {30};
                     },
                     result::OwnProcessNotOpened},
        PortFailure {"take-over: peer gone", {0, 0, 1},
                     [](FakeWorld& w) {
                         w.state.manage.lineOpenFlag = 1;
                         w.host.unreachable = {20};
                     },
                     result::PeerProcessNotOpened},
        PortFailure {"take-over: worker gone", {0, 0, 1},
                     [](FakeWorld& w) {
                         w.state.manage.lineOpenFlag = 1;
                         w.host.unreachable = {10};
                     },
                     result::WorkerProcessNotOpened},
        PortFailure {"take-over: no line arrived", {0, 0, 1},
                     [](FakeWorld& w) {
                         w.state.manage.lineOpenFlag = 1;
                         // No line to take over gives the same code as a failed hand-over.
                         w.host.takeOverArrives = false;
                     },
                     result::DuplicationFailed}));

TEST_F(LineUp, TakeOverUsesTheDialledLineAsItIs)
{
    world.state.manage.lineOpenFlag = 1;
    ASSERT_EQ(line.openLineForRun({1, 0, 1}, 0), 0);
    EXPECT_EQ(world.host.takeOvers, 1);
    // Take-over opens and configures nothing, yet the peer still receives the handle.
    EXPECT_EQ(world.host.opens, 0);
    EXPECT_EQ(world.host.configuredBaud, 0) << "the owner's settings stay";
    EXPECT_EQ(world.state.manage.peerPortHandle, 77u);
}

TEST_F(LineUp, LaterLinesAfterAHangUpRaiseDtrOnTheHeldPortWithoutTheSettlingWait)
{
    bringUp(0);
    line.hangUp();
    EXPECT_FALSE(world.peer.dtr());
    EXPECT_EQ(world.state.line, LineDownStatus);
    EXPECT_TRUE(line.portOpen());
    world.clock.longSleeps.clear();
    // Index 1 skips the settling wait. Because hangUp set m_hungUp, DTR is held off for 500 ms
    // first.
    ASSERT_EQ(line.openLineForRun({0, 0, 1}, 1), 0);
    EXPECT_EQ(world.host.opens, 1);
    // No settling wait; only DTR held off long enough for a modem to hang up.
    EXPECT_EQ(world.clock.longSleeps, std::vector<int> {500});
    EXPECT_EQ(world.peer.dtrRaises, 2);
}

TEST_F(LineUp, AFirstLineUpAgainReusesTheHeldPortInsteadOfOpeningItTwice)
{
    bringUp(0);
    line.hangUp();
    // Index 0 takes the settling wait even after a hang-up, since that branch is checked first;
    // the held port is reused.
    ASSERT_EQ(line.openLineForRun({0, 0, 1}, 0), 0);
    EXPECT_EQ(world.host.opens, 1);
    EXPECT_EQ(world.clock.longSleeps.back(), 1000);
}

TEST_F(LineUp, HangUpWaitsThenDropsDtr)
{
    bringUp(1);
    world.clock.longSleeps.clear();
    line.hangUp();
    // hangUp sleeps 100 ms before dropping DTR and writing the line-down status.
    EXPECT_EQ(world.clock.longSleeps, std::vector<int> {100});
    EXPECT_EQ(world.state.lineStatusWrites.back(), LineDownStatus);
    line.closePort();
    EXPECT_FALSE(line.portOpen());
    EXPECT_EQ(line.modemStatus(), 0u);
}

} // namespace
} // namespace transfer_worker::link::testing
