// A run with /F asked to end from outside while its transfer is under way
// (SIGTERM from a person or the system, SIGHUP from a closed terminal,
// SIGINT from Ctrl+C) ends as Cancel ends it: "error.txt" tells a stopped
// transfer, the exit status a failure, the worker has left the line, and
// the runtime folder holds what a run that ended by itself leaves, so the
// next run starts clean and sends. A second signal while the run ends
// changes nothing.
#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>
#include <thread>

#include "command_sender/app/process_tests/parvane_program.h"

namespace end_to_end {
namespace {

constexpr auto RunLimit = std::chrono::seconds(90);

struct StopCase {
    const char* name;
    const char* signalName;
    int signal;
    bool again; // sent once more once the stop is recorded, while the run ends
};

void PrintTo(const StopCase& stop, std::ostream* out)
{
    *out << stop.name;
}

std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

class StoppedRun : public ParvaneProgram, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedRun, EndsAsAStopAndLeavesWhatARunThatEndedByItselfLeaves)
{
    const StopCase& stop = GetParam();
    // 400 records take 18 frames at 9600 bit/s, about a second each: the
    // signal comes in the middle of the receive.
    Simulator& regsim = startSimulator({"--records", "400", "--baud", "9600"});
    const std::string job = commandFile("LONG.CMD", {header(), "/20-00/;" + argument("PLU")});
    std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    auto parvane = startParvane(program, {"/F", job}, "parvane.out");
    ASSERT_NE(parvane, nullptr);
    ASSERT_TRUE(regsim.awaitEvents("send", 3)) << readWholeFile(root / "parvane.out.err");
    const auto worker = childProcess(parvane->pid(), "QV_RS");
    ASSERT_TRUE(worker);

    parvane->signal(stop.signal);
    if (stop.again) {
        // The stop is recorded before the worker is asked to end. The file
        // is read as it is being written: only its whole new content counts.
        for (int i = 0; i < 9000 && readWholeFile(program / "error.txt") != "113\r\n"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        parvane->signal(stop.signal);
    }
    const std::optional<int> status = parvane->wait(RunLimit);
    ASSERT_TRUE(status.has_value()) << "the stopped run did not end";
    const std::string errors = readWholeFile(root / "parvane.out.err");
    EXPECT_EQ(*status, 1) << errors;
    EXPECT_NE(errors.find(std::string("Parvane: ended by ") + stop.signalName), std::string::npos) << errors;
    EXPECT_EQ(errorNumber(), 113);
    EXPECT_TRUE(::kill(*worker, 0) != 0 && errno == ESRCH) << "the worker outlived the run";
    EXPECT_TRUE(lineOpensAgain(regsim)) << "the line stayed exclusive";
    EXPECT_LT(regsim.events("send").size(), 19u);
    EXPECT_FALSE(fs::exists(data / "PLU.DAT"));
    const std::set<std::string> leftByTheStoppedRun = entries(runtime / "ecr");

    auto next = startParvane(program, {"/F", commandFile("AFTER.CMD", {header(), "/30-00/"})}, "after.out");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->wait(RunLimit), 0) << readWholeFile(root / "after.out.err");
    EXPECT_EQ(errorNumber(), 151);
    EXPECT_EQ(entries(runtime / "ecr"), leftByTheStoppedRun);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(StopCase{"SIGTERM", "SIGTERM", SIGTERM, false},
                                           StopCase{"SIGHUP", "SIGHUP", SIGHUP, false},
                                           StopCase{"SIGINT", "SIGINT", SIGINT, false},
                                           StopCase{"SIGINTTwice", "SIGINT", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace end_to_end
