// The logo preparation program as a process in start-up environments that
// cannot serve it: no display, a runtime folder it cannot use, and (told
// as before) a second copy. A verb run ends with "false" in the result key,
// a reason on standard error and status 1, never with an earlier "true".
#include <QLockFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "logo_preparation/app/process_tests/glimmet_process.h"
#include "testing/runtime_folder_faults.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;

constexpr const char* Verb = "ChildSendUncndQV";

using GlimmetStart = logo_preparation::testing::GlimmetProcess;

TEST_F(GlimmetStart, WithoutADisplaySaysSoAndFails)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {Verb}, {}}) {
        ProgramStart withoutDisplay = startWith(arguments);
        withoutDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const ProgramEnd end = ecr_testing::runProgram(withoutDisplay);
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(end.errors.find("DISPLAY"), std::string::npos) << end.errors;
    }
    EXPECT_EQ(resultKey(), "false");
}

TEST_F(GlimmetStart, ASecondCopyIsStillToldAsOne)
{
    ASSERT_EQ(::mkdir((runtime / "ecr").c_str(), 0700), 0);
    QLockFile firstCopy(QString::fromStdString((runtime / "ecr" / "Glimmet.lock").string()));
    ASSERT_TRUE(firstCopy.tryLock(0));
    const ProgramEnd end = ecr_testing::runProgram(startWith({Verb}));
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("another copy is running"), std::string::npos) << end.errors;
    EXPECT_EQ(resultKey(), "false");
}

class GlimmetRuntimeFolder : public GlimmetStart,
                             public ::testing::WithParamInterface<ecr_testing::RuntimeFolderFaultCase> {};

TEST_P(GlimmetRuntimeFolder, IsNamedWithItsReasonNotTakenForASecondCopy)
{
    ecr_testing::FaultyRuntimeFolder fault(GetParam().fault, root.path());
    if (!fault.skipReason.empty())
        GTEST_SKIP() << fault.skipReason;
    fault.handOver(program);
    const ProgramEnd end = ecr_testing::runProgram(fault.appliedTo(startWith({Verb})));
    if (end.couldNotRunAsUser())
        GTEST_SKIP() << "the build cannot be run as another user here";
    fault.expectRefusal(end, GetParam().reason, "another copy");
    EXPECT_NE(end.errors.find(std::string(Verb) + ": "), std::string::npos) << end.errors;
    EXPECT_EQ(resultKey(), "false");
}

INSTANTIATE_TEST_SUITE_P(Faults, GlimmetRuntimeFolder, ::testing::ValuesIn(ecr_testing::runtimeFolderFaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
