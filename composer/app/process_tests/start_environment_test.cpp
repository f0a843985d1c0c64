// The composer as a process in start-up environments that cannot serve it
// (no display, a runtime folder it cannot use) and in ones it must take in
// its stride (a removed current folder, a second copy).
#include <QLockFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/own_program_folder.h"
#include "testing/runtime_folder_faults.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;

// Each test starts the build named "Quorvel" with no arguments and a sixty-second limit; root and
// runtime are the folders of the OwnProgramFolder base.
class QuorvelStart : public ::testing::Test, protected ecr_testing::OwnProgramFolder {
protected:
    ProgramStart start() const { return startOf("Quorvel", {}, std::chrono::seconds(60)); }
};

TEST_F(QuorvelStart, WithoutADisplaySaysSoAndFails)
{
    ProgramStart withoutDisplay = start();
    // With all three variables cleared there is no display to open and no platform named, so the
    // start must fail with exit status 1 and name DISPLAY among its errors.
    withoutDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const ProgramEnd end = ecr_testing::runProgram(withoutDisplay);
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("DISPLAY"), std::string::npos) << end.errors;
}

TEST_F(QuorvelStart, ASecondCopyIsStillToldAsOne)
{
    // A lock already held at ecr/Quorvel.lock stands for a running first copy; the second start
    // ends with status 0, not as a failure, after saying "Can not go twice."
    ASSERT_EQ(::mkdir((runtime / "ecr").c_str(), 0700), 0);
    QLockFile firstCopy(QString::fromStdString((runtime / "ecr" / "Quorvel.lock").string()));
    ASSERT_TRUE(firstCopy.tryLock(0));
    const ProgramEnd end = ecr_testing::runProgram(start());
    EXPECT_TRUE(end.exitedWith(0)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("Can not go twice."), std::string::npos) << end.errors;
}

TEST_F(QuorvelStart, FromARemovedCurrentFolderStartsAsWithoutACounterFile)
{
    ProgramStart fromRemoved = start();
    fromRemoved.workingFolder = root / "removed";
    fromRemoved.removeWorkingFolder = true;
    fs::create_directories(fromRemoved.workingFolder);
    // The working folder exists when the start is prepared but is gone by the time the composer
    // runs in it.
    auto composer = ecr_testing::startProgram(fromRemoved);
    // The lock is taken once the start has the current folder; the window
    // then loads, numbering included, and waits.
    const fs::path lock = runtime / "ecr" / "Quorvel.lock";
    EXPECT_TRUE(composer->awaitWhileRunning([&] { return fs::exists(lock); }, std::chrono::seconds(60)));
    EXPECT_TRUE(composer->stillRuns());
    ::kill(composer->pid(), SIGTERM);
    const ProgramEnd end = composer->wait(std::chrono::seconds(30));
    // Only the SIGTERM sent above may end it: an exit of its own would mean the removed folder
    // made the start fail.
    EXPECT_TRUE(end.signalled && end.status == SIGTERM) << end.status << "\n" << end.errors;
}

class QuorvelRuntimeFolder : public QuorvelStart,
                             public ::testing::WithParamInterface<ecr_testing::RuntimeFolderFaultCase> {};

TEST_P(QuorvelRuntimeFolder, IsNamedWithItsReasonNotTakenForASecondCopy)
{
    // Each case breaks the runtime folder in one way; a break the host cannot produce skips the
    // case.
    ecr_testing::FaultyRuntimeFolder fault(GetParam().fault, root.path());
    if (!fault.skipReason.empty())
        GTEST_SKIP() << fault.skipReason;
    const ProgramEnd end = ecr_testing::runProgram(fault.appliedTo(start()));
    if (end.couldNotRunAsUser())
        GTEST_SKIP() << "the build cannot be run as another user here";
    // The refusal must name the case's reason, and the second-copy message is passed so that an
    // unusable folder is not taken for a second copy.
    fault.expectRefusal(end, GetParam().reason, "Can not go twice.");
}

// Each instantiated case is named by its param's name in the test output.
INSTANTIATE_TEST_SUITE_P(Faults, QuorvelRuntimeFolder, ::testing::ValuesIn(ecr_testing::runtimeFolderFaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
