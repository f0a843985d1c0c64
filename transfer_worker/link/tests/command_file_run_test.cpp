/*
 * Runs the worker's command-file run end to end against the simulated world of RunFixture. Each
 * test writes a command file, or passes its lines to runCommands, then runs it. It then checks the
 * result code together with what the fake register received, the run's log lines, port and DTR
 * counts, and the shared-state writes. The cases are runs that end before the line, stops before a
 * run and between its lines, and an end that falls at every look at the stop during a receive.
 * Others cover DTR hold-off after a hang-up, a full log, a failed line-up, a working folder, reuse
 * of the open port, and the request wrapper's return block and posts.
 */
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link::testing {
namespace {

class Run : public RunFixture {};

// A run that never read its lines used no work name: it removes nothing.
TEST_F(Run, AMissingOrBadCommandFileEndsBeforeTheLineAndRemovesNothing)
{
    // Two files with work-file-like names and one plain file; a run whose command file is missing
    // must leave both work files and KEEP.DAT in place.
    folder.write("$#OLD.DAT", "left from before");
    folder.write("#OLD.DAT", "left from before");
    folder.write("KEEP.DAT", "not a work file");
    EXPECT_EQ(run.run((folder / "NOTHERE").string()), result::CommandFileMissing);
    EXPECT_EQ(workFiles().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder / "KEEP.DAT"));

    // This header has four fields where the runnable files below have five or more; the run must
    // reject it as malformed before any device is opened.
    folder.write("BAD.CMD", "1,1,0,1\r\n/93-00/\r\n");
    EXPECT_EQ(run.run((folder / "BAD").string()), result::Malformed);
    EXPECT_EQ(world.host.opens, 0);
}

TEST_F(Run, AnEmptyLastLineEndsWith1AfterTheLinesBeforeWereCarriedOutAndLogged)
{
    // The empty third line ends the run as malformed, but only after both lines before it were
    // sent and logged, and the line is still hung up afterwards.
    EXPECT_EQ(runCommands("/93-00/\r\n/93-01/\r\n\r\n"), result::Malformed);
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/93-00/", "/93-01/"}));
    EXPECT_EQ(logLines(), (std::vector<std::string> {"00,000001,/93-00/", "00,000001,/93-01/"}));
    EXPECT_FALSE(run.line().portOpen());
    EXPECT_EQ(world.state.line, LineDownStatus);
}

TEST_F(Run, AStopBetweenTwoLinesEndsTheRunWith36)
{
    // The stop comes during the half second after the first line's EOT,
    // when no wait of the link looks at it.
    world.peer.onByte = [this](unsigned char byte) {
        // Frames are recorded only after a whole frame arrives, so a non-empty list means this EOT
        // closes the first line; the stop is set 100 ms later.
        if (byte == control::Eot && !world.peer.frames.empty())
            world.at(world.now() + 100, [this] { world.state.manage.abortRequest = StopRequest; });
    };
    EXPECT_EQ(runCommands("/30-00/\r\n/93-01/\r\n"), result::StopRequest);
    EXPECT_EQ(world.peer.frames, std::vector<std::string> {"/30-00/"});
    EXPECT_EQ(logLines(), std::vector<std::string> {"00,000001,/30-00/"});
    EXPECT_EQ(world.state.abortClears, 0) << "the library clears the stop when it posts the run, never the worker";
    EXPECT_FALSE(run.line().portOpen());
}

TEST_F(Run, AStopGivenBeforeTheRunStartsEndsItWith36BeforeAnyLine)
{
    // The library cleared the stop when it posted the request; this one came
    // after that, before the worker took the request up.
    world.state.manage.abortRequest = StopRequest;
    // The stop is already present when the run starts, so no frame goes out, no device opens, and
    // the worker leaves AbortRequest as it found it.
    EXPECT_EQ(runCommands("/30-00/\r\n/93-01/\r\n"), result::StopRequest);
    EXPECT_TRUE(world.peer.frames.empty());
    EXPECT_EQ(world.host.opens, 0);
    EXPECT_EQ(world.state.manage.abortRequest, StopRequest);
}

// A program that ends shows its stop, the line down and every timer run out
// at one moment, which may fall right after any look at the stop, one that
// found none included. Wherever it falls in a receive, the run ends as
// stopped (or done, once its line was), never as a silent register or a line
// gone down.
TEST(EndingRun, AnEndRightAfterAnyLookAtTheStopEndsTheRunAsStopped)
{
    // TestBody is overridden empty so the fixture can be built as a plain object, giving each
    // trial of the loop a fresh world.
    struct OneRun : RunFixture {
        void TestBody() override {}
        int receive(std::function<void()> afterStopLook)
        {
            // Outgoing frames that the register sends once the receiving command's frame and EOT
            // have been seen.
            world.peer.outgoing = {"/HDR1/" + toHexText(descriptorBytes(2, false, 0, {2, 3})),
                                   "0000" "02" "00" "0102030405" "0A0B0C0D0E", "0000" "01" "01" "1112131415"};
            world.state.afterStopLook = std::move(afterStopLook);
            return runCommands("/20-00/;PLU\r\n");
        }
        FakeSharedState& state() { return world.state; }
    };
    // A first, undisturbed run counts the worker's looks at the stop, so the loop below can end
    // the program right after each of them in turn.
    int looks = 0;
    ASSERT_EQ(OneRun().receive([&] { ++looks; }), result::Success);
    ASSERT_GT(looks, 10);
    // Trial endAt sets ending right after look endAt; a run that still succeeds had finished its
    // line first, and every other outcome must be a stop.
    for (int endAt = 1; endAt <= looks; ++endAt) {
        OneRun run;
        int look = 0;
        const int outcome = run.receive([&] {
            if (++look == endAt)
                run.state().ending = true;
        });
        if (outcome != result::Success) {
            EXPECT_EQ(outcome, result::StopRequest) << "the end came after look " << endAt << " of " << looks;
        }
    }
}

TEST_F(Run, AfterAHangUpDtrStaysOffLongEnoughForAModemToHangUp)
{
    // FF-00 sits between two lines and is never sent as a frame; DTR is raised once per line-up
    // and must stay off at least 500 ms in between.
    ASSERT_EQ(runCommands("/93-00/\r\n/FF-00/\r\n/93-01/\r\n"), 0);
    EXPECT_EQ(world.peer.dtrRaises, 2);
    EXPECT_GE(world.peer.shortestDtrOff, 500);
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/93-00/", "/93-01/"}));
}

TEST_F(Run, AFullLogStillLetsTheCommandRunThenEndsWith49)
{
    // A log whose header and 999 entries make it full; both lines still reach the register, and
    // afterwards the header reads 01000.
    std::string log = "00999\n";
    for (int i = 0; i < 999; ++i)
        log += "2024-01-01,00:00,00,000001,/93-00/\n";
    folder.write("RUN.LOG", log);
    EXPECT_EQ(runCommands("/93-00/\r\n/93-01/\r\n"), result::LogFull);
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/93-00/", "/93-01/"}));
    EXPECT_EQ(folder.read("RUN.LOG").substr(0, 6), "01000\n");
}

TEST_F(Run, ALineUpThatFailsIsLoggedAndLeavesTheLineDown)
{
    // DSR never follows DTR, so the line-up fails; the failure is logged with its code and the
    // port ends closed.
    world.peer.dsrWorks = false;
    EXPECT_EQ(runCommands("/93-00/\r\n"), result::DsrMissing);
    EXPECT_EQ(logLines(), std::vector<std::string> {"35,000001,/93-00/"});
    EXPECT_FALSE(run.line().portOpen());

    world.peer.dsrWorks = true;
    // With DSR working again, a header whose second field is 5 is refused as out of range.
    folder.write("JOB.CMD", "1,5,0,1,RUN\r\n/93-00/\r\n");
    EXPECT_EQ(run.run((folder / "JOB.CMD").string()), result::PortOutOfRange);
}

TEST_F(Run, AWorkingFolderHoldsTheLogAndTheWorkFilesAndIsLeftAfterwards)
{
    // The run's header names WORK as its folder; STALE is a name the run uses, OTHER is not.
    std::filesystem::create_directory(folder / "WORK");
    folder.write("WORK/#STALE.DAT", "x");
    folder.write("WORK/#OTHER.DAT", "the user's");
    folder.write("JOB.CMD", "7,1,0,1,RUN," + (folder / "WORK").string() + "\r\n/93-00/;STALE\r\n");
    ASSERT_EQ(run.run((folder / "JOB.CMD").string()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "WORK" / "RUN.LOG"));
    EXPECT_FALSE(std::filesystem::exists(folder / "WORK" / "#STALE.DAT")) << "a work file of a name the run used";
    EXPECT_EQ(folder.read("WORK/#OTHER.DAT"), "the user's");
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

TEST_F(Run, LinesAfterTheFirstUseTheOpenPortAndConnectWithEnqOnly)
{
    world.clock.longSleeps.clear();
    // Both lines share one opened device; the second connect carries no text before its ENQ.
    ASSERT_EQ(runCommands("/93-00/\r\n/FF-00/\r\n/93-01/\r\n"), 0);
    EXPECT_EQ(world.host.opens, 1);
    EXPECT_EQ(world.peer.dtrRaises, 2);
    EXPECT_EQ(world.peer.connects, (std::vector<std::string> {"000001", ""}));
}

TEST_F(Run, TheRequestReportsRunningThenTheResultAndClearsTheOpenLineFlag)
{
    // Goes through the request wrapper the way the controlling side posts it, with LineOpenFlag
    // already set and a takeover that never arrives.
    folder.write("JOB.CMD", header() + "/93-00/\r\n");
    world.state.manage.commandFileName = (folder / "JOB.CMD").string();
    world.state.manage.lineOpenFlag = 1;
    world.host.takeOverArrives = false; // the dialled line never arrived: 76
    std::string shown;
    const int result = runCommandsRequest(run, world.state, world.host, [&](const std::string& path) { shown = path; });
    EXPECT_EQ(result, result::DuplicationFailed);
    EXPECT_EQ(shown, world.state.manage.commandFileName);
    EXPECT_EQ(world.state.returnStatus, 0);
    EXPECT_EQ(world.state.returnResult, result::DuplicationFailed);
    EXPECT_EQ(world.state.manage.lineOpenFlag, 0u);
    // Both posts go to one window, TimerStart before TimerEnd, and the wrapper's first three arms
    // set every timer to 0.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> posts {{0x77, message::TimerStart},
                                                                       {0x77, message::TimerEnd}};
    EXPECT_EQ(world.host.posts, posts);
    using Arms = std::vector<std::pair<int, std::uint32_t>>;
    const Arms firstArms {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(Arms(world.state.arms.begin(), world.state.arms.begin() + 3), firstArms);
}

} // namespace
} // namespace transfer_worker::link::testing
