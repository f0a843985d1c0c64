// The line around the commands: a dialled line (mode 1), a stop request in
// the middle of a transfer, and the call records of command F0, which run
// until they are stopped.
#include <csignal>

#include "end_to_end_fixture.h"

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

TEST_F(Lines, CallRecordsAreReceivedUntilTheStop)
{
    // Call records need half duplex: the register sends when the PC holds RTS off.
    Simulator& regsim = startSimulator({"--calls", "2"});
    const auto file = commandFile("CALLS.CMD", {header(0), "/F0-00/;" + argument("CALLS")});
    auto qvctl = startQvctl({file});
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("call", 8));
    // After the last block the PC hangs up and brings the line up again; a
    // line-up clears a stop request, so the stop comes once that is done.
    ASSERT_TRUE(regsim.awaitEvents("line up", 3));

    qvctl->signal(SIGINT);
    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{0});
    const auto records = readLines(data / "CALLS.$$$");
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.front(), regsim.events("call").front().substr(7));
    EXPECT_EQ(records.back(), regsim.events("call").back().substr(7));
    EXPECT_TRUE(workFilesLeft().empty());
}

} // namespace
} // namespace end_to_end
