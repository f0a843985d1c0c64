// A faulty line ends the run with its result code, and the worker serves
// the next request: each case runs a command file against a faulty register
// on COM1, then one against a sound register on COM2, in one session of the
// library.
#include <fstream>
#include <sys/stat.h>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "testing/hostile_files.h"

namespace end_to_end {
namespace {

struct FaultCase {
    const char* name;
    const char* fault;   // regsim's --fault
    const char* command; // the command line, its argument in the data folder
    int expected;
};

void PrintTo(const FaultCase& fault, std::ostream* out)
{
    *out << fault.name;
}

class Faults : public EndToEnd, public ::testing::WithParamInterface<FaultCase> {
protected:
    void writeTextFile()
    {
        std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\nLINE TWO\r\nLINE THREE\r\n";
    }
};

TEST_P(Faults, EndTheRunWithTheirCodeAndTheWorkerServesTheNextRequest)
{
    const FaultCase& fault = GetParam();
    Simulator& faulty = startSimulator({"--fault", fault.fault}, 1);
    Simulator& sound = startSimulator({}, 2);
    writeTextFile();
    const auto first = commandFile("FAULT.CMD", {header(1, 1), std::string(fault.command) + ";" + argument("A")});
    const auto second = commandFile("SOUND.CMD", {header(1, 2), "/40-00/;" + argument("TEXT")});
    std::filesystem::copy_file(data / "TEXT.DAT", data / "A.DAT");

    const QvctlResult run = runQvctl({first, second});

    EXPECT_EQ(run.results, (std::vector<int>{fault.expected, 0}));
    EXPECT_FALSE(faulty.events("fault").empty() && faulty.events("send-bad").empty());
    EXPECT_EQ(sound.events("frame").size(), 3u);
    EXPECT_TRUE(workFilesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Line, Faults,
    ::testing::Values(FaultCase{"SilentRegister", "silence", "/40-00/", 38},
                      FaultCase{"SilentAfterTheConnect", "silence@1", "/40-00/", 38},
                      FaultCase{"NakStorm", "nak@2", "/40-00/", 38},
                      FaultCase{"EotForAnAnswer", "eot@2", "/40-00/", 37},
                      FaultCase{"BadChecksums", "badsum@2", "/50-00/", 39},
                      FaultCase{"DroppedLine", "drop@2", "/40-00/", 40},
                      FaultCase{"CarrierDroppedOnAFullDuplexLine", "carrier@2", "/40-00/", 40}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

using Recovery = EndToEnd;

TEST_F(Recovery, AGarbledOrRepeatedFrameOfTheRegisterIsTakenOnce)
{
    startSimulator({"--fault", "garble@2", "--fault", "repeat@3", "--records", "4"});
    const auto file = commandFile("LINES.CMD", {header(), "/50-00/;" + argument("LINES")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"),
              "REGISTER LINE 1\r\nREGISTER LINE 2\r\nREGISTER LINE 3\r\nREGISTER LINE 4\r\n");
}

// A command file that is no regular file is there, so it is not told as
// missing: it cannot be a command file (1), the worker says what it is, and
// the next file runs.
TEST_F(Recovery, ACommandFileThatIsNoRegularFileIsRefusedAsSuchAndTheNextFileRuns)
{
    Simulator& regsim = startSimulator();
    const auto after = commandFile("AFTER.CMD", {header(), "/30-00/"});
    for (auto form : {ecr_testing::HostileForm::Fifo, ecr_testing::HostileForm::Folder,
                      ecr_testing::HostileForm::LinkToDevZero}) {
        ASSERT_TRUE(ecr_testing::putHostile(data / "JOB.CMD", form));
        EXPECT_EQ(runQvctl({(data / "JOB.CMD").string(), after}).results, (std::vector<int>{1, 0}))
            << ecr_testing::nameOf(form);
        const std::string told = readWholeFile(root / "qvctl.out.err");
        EXPECT_NE(told.find("JOB.CMD: not a regular file"), std::string::npos) << told;
        EXPECT_EQ(told.find("missing or empty"), std::string::npos) << told;
    }
    EXPECT_EQ(regsim.events("command").size(), 3u);
}

TEST_F(Recovery, ACarrierThatDropsUnderADialledRunEndsItAsALineDown)
{
    Simulator& modem = startSimulator({"--modem", "--fault", "drop@2"});
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\nLINE TWO\r\n";
    const auto file = commandFile("DIAL.CMD", {header(), "/40-00/;" + argument("TEXT")});

    EXPECT_EQ(runQvctl({file, "--dial", "5551234"}).results, std::vector<int>{40});
    EXPECT_EQ(modem.events("line dropped").size(), 1u);
}

} // namespace
} // namespace end_to_end
