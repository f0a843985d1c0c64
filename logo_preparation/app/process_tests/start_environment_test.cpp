// The logo preparation program as a process in start-up environments that
// cannot serve it: no display, a runtime folder it cannot use, and (told
// as before) a second copy. A verb run ends with "false" in the result key,
// a reason on standard error and status 1, never with an earlier "true".
#include <QLockFile>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/program_process.h"
#include "testing/runtime_folder_faults.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

constexpr const char* Verb = "ChildSendUncndQV";

class GlimmetStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        fs::create_directories(program);
        const fs::path built = std::getenv("ECR_PROGRAM_FOLDER");
        for (const char* name : {"Glimmet", "Mes_Text.ini", "Kestrin.ini"})
            fs::copy_file(built / name, program / name);
        // What a run whose logo was accepted left.
        std::string settings = readWholeFile(built / "glimmet.ini");
        const auto key = settings.find("parvane=false");
        ASSERT_NE(key, std::string::npos);
        settings.replace(key, 13, "parvane=true");
        std::ofstream(program / "glimmet.ini", std::ios::binary) << settings;
    }

    ProgramStart start(std::vector<std::string> arguments) const
    {
        ProgramStart start;
        start.program = program / "Glimmet";
        start.arguments = std::move(arguments);
        // Boxes off screen go to standard error, where the test reads them.
        start.set = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.string()};
        start.errorFile = root / "stderr.txt";
        start.bound = std::chrono::seconds(60);
        return start;
    }

    std::string resultKey() const
    {
        const std::string settings = readWholeFile(program / "glimmet.ini");
        const auto key = settings.find("parvane=");
        return key == std::string::npos ? "" : settings.substr(key + 8, settings.find_first_of("\r\n", key) - key - 8);
    }

    ecr_testing::TempFolder root;
    fs::path runtime = root / "runtime";
    fs::path program = root / "program";
};

TEST_F(GlimmetStart, WithoutADisplaySaysSoAndFails)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string> {Verb}, {}}) {
        ProgramStart withoutDisplay = start(arguments);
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
    const ProgramEnd end = ecr_testing::runProgram(start({Verb}));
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
    const ProgramEnd end = ecr_testing::runProgram(fault.appliedTo(start({Verb})));
    if (end.couldNotRunAsUser())
        GTEST_SKIP() << "the build cannot be run as another user here";
    fault.expectRefusal(end, GetParam().reason, "another copy");
    EXPECT_NE(end.errors.find(std::string(Verb) + ": "), std::string::npos) << end.errors;
    EXPECT_EQ(resultKey(), "false");
}

INSTANTIATE_TEST_SUITE_P(Faults, GlimmetRuntimeFolder, ::testing::ValuesIn(ecr_testing::runtimeFolderFaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
