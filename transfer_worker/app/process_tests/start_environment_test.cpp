// The transfer worker as a process where its start-up environment differs
// from a desktop: without a display it still serves (its window drawn off
// screen, as the communication library starts it for an unattended send);
// with a runtime folder it cannot use it ends, naming the folder.
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "testing/own_program_folder.h"
#include "testing/runtime_folder_faults.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;

class WorkerStart : public ::testing::Test, protected ecr_testing::OwnProgramFolder {
protected:
    ProgramStart start() const { return startOf("QV_RS", {}, std::chrono::seconds(60)); }

    // The socket the worker's window takes requests on.
    bool hasWindowSocket() const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(runtime / "ecr", error))
            if (entry.path().filename().string().starts_with("win-"))
                return true;
        return false;
    }
};

TEST_F(WorkerStart, WithoutADisplayItServesOffScreen)
{
    ProgramStart withoutDisplay = start();
    withoutDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    auto worker = ecr_testing::startProgram(withoutDisplay);
    EXPECT_TRUE(worker->awaitWhileRunning([this] { return hasWindowSocket(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(worker->stillRuns());
    ::kill(worker->pid(), SIGTERM);
    const ProgramEnd end = worker->wait(std::chrono::seconds(30));
    EXPECT_TRUE(end.ended && !(end.signalled && end.status == SIGABRT)) << ecr_testing::describe(end);
}

class WorkerRuntimeFolder : public WorkerStart,
                            public ::testing::WithParamInterface<ecr_testing::RuntimeFolderFaultCase> {};

TEST_P(WorkerRuntimeFolder, IsNamedWithItsReason)
{
    ecr_testing::FaultyRuntimeFolder fault(GetParam().fault, root.path());
    if (!fault.skipReason.empty())
        GTEST_SKIP() << fault.skipReason;
    const ProgramEnd end = ecr_testing::runProgram(fault.appliedTo(start()));
    if (end.couldNotRunAsUser())
        GTEST_SKIP() << "the build cannot be run as another user here";
    fault.expectRefusal(end, GetParam().reason, "another copy");
}

INSTANTIATE_TEST_SUITE_P(Faults, WorkerRuntimeFolder, ::testing::ValuesIn(ecr_testing::runtimeFolderFaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
