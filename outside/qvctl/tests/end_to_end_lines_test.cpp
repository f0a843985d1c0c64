// The line around the commands: a dialled line (mode 1), a stop request in
// the middle of a transfer, and the call records of command F0, which run
// until they are stopped.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "platform/serial_port.h"

namespace end_to_end {
namespace {

using Lines = EndToEnd;

TEST_F(Lines, ARunOverADialledLineUsesTheLineTheCallOpened)
{
    Simulator& modem = startSimulator({"--modem"});
    const auto file = commandFile("DIAL.CMD", {header(), "/50-00/;" + argument("LINES"), "/30-00/"});

    const QvctlResult run = runQvctl({file, "--dial", "5551234"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.results, std::vector<int>{0});
    EXPECT_EQ(readLines(data / "LINES.DAT"),
              (std::vector<std::string>{"REGISTER LINE 1", "REGISTER LINE 2", "REGISTER LINE 3"}));
    EXPECT_EQ(modem.events("modem"),
              (std::vector<std::string>{"modem ATDT5551234", "modem online", "modem hangup"}));
    EXPECT_EQ(modem.events("command"), (std::vector<std::string>{"command /50-00/", "command /30-00/"}));
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(Lines, ARegisterThatStallsRightAfterAnsweringDtrGivesAHealthyLine)
{
    // A loaded machine may leave the register unscheduled right after it
    // raised DSR, while the PC raises RTS and starts watching the line in
    // full duplex. Held past the line watch's ticks and the register's time
    // for telling the duplex, the line must still come up whole.
    Simulator& regsim = startSimulator();
    const auto file = commandFile("STALL.CMD", {header(1), "/99-00/;" + argument("MODEL")});
    auto qvctl = startQvctl({file}, 50);
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitLines(platform::modem::Dsr));
    regsim.signal(SIGSTOP);
    const bool rtsRaised = [&] {
        for (int i = 0; i < 2000; ++i) {
            if ((regsim.userLines() & platform::modem::Rts) != 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }();
    // The stall itself: twenty ticks, and more than the register's window.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    regsim.signal(SIGCONT);
    EXPECT_TRUE(rtsRaised);

    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{0});
    EXPECT_EQ(readWholeFile(data / "MODEL.DAT"), "00000001,\"Kestrin     \"\r\n");
}

TEST_F(Lines, ABusyNumberRunsNothing)
{
    Simulator& modem = startSimulator({"--modem", "--dial-reply", "BUSY"});
    const auto file = commandFile("DIAL.CMD", {header(), "/30-00/"});

    const QvctlResult run = runQvctl({file, "--dial", "5551234"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.results, std::vector<int>{180});
    EXPECT_TRUE(modem.events("connect").empty());
    EXPECT_EQ(modem.events("modem"), (std::vector<std::string>{"modem ATDT5551234", "modem ATH0"}));
    EXPECT_FALSE(fs::exists(work / "RUN.LOG"));
}

TEST_F(Lines, AStopDuringAReceiveEndsWith36AndLeavesNoPartialFile)
{
    // 400 records take 18 frames at 9600 bit/s, about a second each.
    Simulator& regsim = startSimulator({"--records", "400", "--baud", "9600"});
    const auto file = commandFile("STOP.CMD", {header(), "/20-00/;" + argument("PLU")});
    auto qvctl = startQvctl({file}, 50);
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("send", 3));

    qvctl->signal(SIGINT);
    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{36});
    EXPECT_LT(regsim.events("send").size(), 19u);
    EXPECT_FALSE(fs::exists(data / "PLU.DAT"));
    EXPECT_FALSE(fs::exists(data / "PLU.FDS"));
    EXPECT_TRUE(workFilesLeft().empty());
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(",36,000001,/20-00/"), std::string::npos) << logged[0];
}

TEST_F(Lines, AKilledCallerLeavesTheLineFreeForTheNextRun)
{
    Simulator& regsim = startSimulator({"--records", "400", "--baud", "9600"});
    const auto file = commandFile("KILL.CMD", {header(), "/20-00/;" + argument("PLU")});
    auto qvctl = startQvctl({file}, 50);
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("send", 3));

    // The worker is ended with SIGTERM when its caller dies.
    qvctl->signal(SIGKILL);
    qvctl->wait(std::chrono::seconds(10));
    // The line opens again once the worker has left it: not in exclusive mode.
    EXPECT_TRUE(lineOpensAgain(regsim)) << "the line stayed exclusive";

    const auto second = commandFile("AFTER.CMD", {header(), "/30-00/"});
    EXPECT_EQ(runQvctl({second}).results, std::vector<int>{0});
    EXPECT_FALSE(fs::exists(data / "PLU.DAT"));
}

TEST_F(Lines, AWorkerWaitingForAnAnswerEndsAtOnceWhenItsCallerDies)
{
    // The register stays silent after the first frame; on a tick of 1 s the
    // worker would wait 40 s for each of three answers. Its caller's death
    // ends it (SIGTERM), and nobody is left to count its timers or wake it.
    Simulator& regsim = startSimulator({"--fault", "silence@1"});
    const auto file = commandFile("WAIT.CMD", {header(), "/40-00/;" + argument("TEXT")});
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\n";
    auto qvctl = startQvctl({file}, 1000);
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("fault", 1));

    qvctl->signal(SIGKILL);
    qvctl->wait(std::chrono::seconds(10));
    // The worker has left the line once it opens again; a worker that
    // waited out its answer would hold it for minutes.
    EXPECT_TRUE(lineOpensAgain(regsim)) << "the worker still holds the line";
}

// How the open-ended wait for call records is cut: a stop of the caller,
// or the worker ended by a signal. Either way the run ends as a stop, in
// the log too, and the records received come back whole.
struct CallsCut {
    const char* name;
    bool toWorker; // the signal goes to QV_RS, else to qvctl (its stop)
    int signal;
};

void PrintTo(const CallsCut& cut, std::ostream* out)
{
    *out << cut.name;
}

class CallRecords : public EndToEnd, public ::testing::WithParamInterface<CallsCut> {};

TEST_P(CallRecords, AreReceivedUntilTheRunIsCutAndTheCutIsAStop)
{
    const CallsCut& cut = GetParam();
    // Call records need half duplex: the register sends when the PC holds RTS off.
    Simulator& regsim = startSimulator({"--calls", "2"});
    const auto file = commandFile("CALLS.CMD", {header(0), "/F0-00/;" + argument("CALLS")});
    auto qvctl = startQvctl({file});
    ASSERT_TRUE(qvctl);
    // After the last block the PC hangs up and brings the line up again:
    // the cut comes during that line-up or the wait for the next call.
    ASSERT_TRUE(regsim.awaitEvents("call", 8));

    if (cut.toWorker) {
        const auto worker = childProcess(qvctl->pid(), "QV_RS");
        ASSERT_TRUE(worker);
        ASSERT_EQ(::kill(*worker, cut.signal), 0);
    } else {
        qvctl->signal(cut.signal);
    }
    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{36});
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].substr(17, 3), "36,") << logged[0];
    const auto records = readLines(data / "CALLS.$$$");
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.front(), regsim.events("call").front().substr(7));
    EXPECT_EQ(records.back(), regsim.events("call").back().substr(7));
    EXPECT_TRUE(workFilesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, CallRecords,
                         ::testing::Values(CallsCut{"StopOfTheCaller", false, SIGINT},
                                           CallsCut{"HangUpOfTheWorker", true, SIGHUP},
                                           CallsCut{"TerminationOfTheWorker", true, SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lines, AStopWhileTheRegisterHoldsTheCarrierInACallRecordEndsTheCalls)
{
    // The fifth record (the second block's first) never ends its frame.
    Simulator& regsim = startSimulator({"--calls", "2", "--fault", "hold@5"});
    const auto file = commandFile("CALLS.CMD", {header(0), "/F0-00/;" + argument("CALLS"), "/FF-00/"});
    auto qvctl = startQvctl({file});
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("fault", 1));

    qvctl->signal(SIGINT);
    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{36});
    EXPECT_EQ(readLines(data / "CALLS.$$$").size(), 4u);
    EXPECT_EQ(logLines().size(), 1u) << "the stop ends the run";
}

} // namespace
} // namespace end_to_end
