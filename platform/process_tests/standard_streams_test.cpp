// Every program of the program folder started with standard input, output
// and error closed, as a careless script or a daemon starts it: before it
// opens any file of its own, descriptors 0, 1 and 2 are /dev/null, so its
// messages never go into a lock or result file and no read of standard
// input takes another file's bytes.
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "testing/program_process.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgramStreams, ClosedStandardStreamsAreOpenedOnTheNullDevice)
{
    ecr_testing::TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "runtime").c_str(), 0700), 0);
    for (const char* program : {"Quorvel", "Glimmet", "Parvane", "QV_RS", "qvctl", "regsim", "dravik"}) {
        SCOPED_TRACE(program);
        ecr_testing::ProgramStart start;
        start.program = program;
        start.closedStandardStreams = true;
        start.workingFolder = folder.path();
        start.set = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                     "ECR_TEST_STOP_AT=streams"};
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(std::chrono::seconds(60)));
        for (int fd = 0; fd <= 2; ++fd) {
            std::error_code error;
            const auto target =
                fs::read_symlink("/proc/" + std::to_string(running->pid()) + "/fd/" + std::to_string(fd), error);
            EXPECT_EQ(error ? "(closed)" : target.string(), "/dev/null") << "descriptor " << fd;
        }
        ::kill(running->pid(), SIGKILL);
        EXPECT_TRUE(running->wait(std::chrono::seconds(60)).signalled);
    }
}

} // namespace
