// The program as a process in a start-up environment that cannot serve it:
// no display, a runtime folder it cannot use. Each ends at once with a
// non-zero status and says why; a run with /F also leaves a failure in
// "error.txt", never the success of an earlier run.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "testing/own_program_folder.h"
#include "testing/runtime_folder_faults.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

class ParvaneStart : public ::testing::Test, protected ecr_testing::OwnProgramFolder {
protected:
    void SetUp() override
    {
        install({"Parvane", "libParvane_body.so", "msgdat/message.dat"});
        // What a successful earlier run left.
        std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    }

    ProgramStart startWith(std::vector<std::string> arguments) const
    {
        return startOf(program / "Parvane", std::move(arguments), std::chrono::seconds(90));
    }
};

TEST_F(ParvaneStart, WithoutADisplayARunThatNeedsAPersonSaysSoAndFails)
{
    // A plain start, and a command file sent with its messages in boxes.
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {}, {(root / "JOB.CMD").string()}}) {
        ProgramStart start = startWith(arguments);
        start.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const ProgramEnd end = ecr_testing::runProgram(start);
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(end.errors.find("DISPLAY"), std::string::npos) << end.errors;
    }
    EXPECT_EQ(readWholeFile(program / "error.txt"), "151\r\n") << "only a run with /F or /P writes it";
}

class ParvaneRuntimeFolder : public ParvaneStart,
                             public ::testing::WithParamInterface<ecr_testing::RuntimeFolderFaultCase> {};

TEST_P(ParvaneRuntimeFolder, IsNamedWithItsReasonNotTakenForASecondCopy)
{
    ecr_testing::FaultyRuntimeFolder fault(GetParam().fault, root.path());
    if (!fault.skipReason.empty())
        GTEST_SKIP() << fault.skipReason;
    fault.handOver(program);

    for (const bool batch : {true, false}) {
        const ProgramEnd end = ecr_testing::runProgram(fault.appliedTo(
            startWith(batch ? std::vector<std::string> {"/F", (root / "JOB.CMD").string()} : std::vector<std::string> {})));
        if (end.couldNotRunAsUser())
            GTEST_SKIP() << "the build cannot be run as another user here";
        fault.expectRefusal(end, GetParam().reason, "another copy");
        if (batch) {
            EXPECT_EQ(readWholeFile(program / "error.txt"), "0\r\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ParvaneRuntimeFolder, ::testing::ValuesIn(ecr_testing::runtimeFolderFaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
