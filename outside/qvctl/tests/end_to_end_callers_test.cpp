// Callers of one user, killed callers and workers: a run is never broken by
// another caller, and a caller or worker that dies leaves the line free for
// the next run.
#include <csignal>

#include "outside/qvctl/tests/end_to_end_fixture.h"

namespace end_to_end {
namespace {

using Callers = EndToEnd;

TEST_F(Callers, ASecondCallerIsRefusedAndTheFirstRunGoesOnUnbroken)
{
    Simulator& regsim = startSimulator({"--calls", "2"}, 1);
    Simulator& otherRegister = startSimulator({}, 2);
    const auto calls = commandFile("CALLS.CMD", {header(0, 1), "/F0-00/;" + argument("CALLS")});
    const auto other = commandFile("OTHER.CMD", {header(1, 2), "/30-00/"});
    auto first = startQvctl({calls});
    ASSERT_TRUE(first);
    ASSERT_TRUE(regsim.awaitEvents("call", 4));

    auto second = startQvctl({other}, 50, "second.out");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wait(std::chrono::seconds(60)), 1);
    EXPECT_NE(readWholeFile(root / "second.out.err").find("in use by another program"), std::string::npos)
        << readWholeFile(root / "second.out.err");

    ASSERT_TRUE(regsim.awaitEvents("call", 8));
    first->signal(SIGINT);
    const QvctlResult run = finish(*first);
    EXPECT_EQ(run.results, std::vector<int>{36});
    EXPECT_EQ(readLines(data / "CALLS.$$$").size(), 8u);
    EXPECT_TRUE(otherRegister.events("command").empty()) << "the refused caller reached its register";

    // Once the first has ended, the next caller runs.
    EXPECT_EQ(runQvctl({other}).results, std::vector<int>{0});
    EXPECT_EQ(otherRegister.events("command").size(), 1u);
}

TEST_F(Callers, AHangUpSignalEndsTheWorkersRunAsAStopAndFreesTheLine)
{
    // 400 records take 18 frames at 9600 bit/s, about a second each.
    Simulator& regsim = startSimulator({"--records", "400", "--baud", "9600"});
    const auto file = commandFile("HUP.CMD", {header(), "/20-00/;" + argument("PLU")});
    auto qvctl = startQvctl({file});
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(regsim.awaitEvents("send", 3));
    const auto worker = childProcess(qvctl->pid(), "QV_RS");
    ASSERT_TRUE(worker);

    ASSERT_EQ(::kill(*worker, SIGHUP), 0);
    const QvctlResult run = finish(*qvctl);

    EXPECT_EQ(run.results, std::vector<int>{36});
    EXPECT_TRUE(lineOpensAgain(regsim)) << "the line stayed exclusive";
    EXPECT_FALSE(fs::exists(data / "PLU.DAT"));
}

TEST_F(Callers, ACallerKilledWhileDiallingLeavesTheLineFreeForTheNextCall)
{
    // A modem that never says whether the call went through.
    Simulator& modem = startSimulator({"--modem", "--dial-reply", "RINGING"});
    const auto file = commandFile("DIAL.CMD", {header(), "/30-00/"});
    auto qvctl = startQvctl({file, "--dial", "5551234"});
    ASSERT_TRUE(qvctl);
    ASSERT_TRUE(modem.awaitEvents("modem ATDT5551234", 1));

    qvctl->signal(SIGKILL);
    qvctl->wait(std::chrono::seconds(10));

    EXPECT_TRUE(lineOpensAgain(modem)) << "the dial line stayed exclusive";
}

} // namespace
} // namespace end_to_end
