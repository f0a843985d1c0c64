// The fuzz entries' scratch folder is gone when its run ends, and one that
// a killed run left goes at the next run's start.
#include "testing/fuzz_scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs a child that makes its scratch folder, then ends by exit() or is
// killed; gives the folder's path.
fs::path scratchOfAChild(bool killed)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string path = ecr_testing::scratchFolder().string() + "\n";
        (void)::write(pipeEnds[1], path.data(), path.size());
        if (killed)
            ::raise(SIGKILL);
        std::exit(0);
    }
    ::close(pipeEnds[1]);
    std::string path;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return path;
}

TEST(FuzzScratch, NothingStaysAfterARunAndAKilledRunsFolderGoesAtTheNextStart)
{
    ecr_testing::TempFolder temporary;
    const ecr_testing::ScopedEnvironmentVariable temporaryDir("TMPDIR", temporary.path().string());
    const fs::path ended = scratchOfAChild(false);
    const fs::path killed = scratchOfAChild(true);
    EXPECT_FALSE(ended.empty());
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(killed));
    const fs::path next = scratchOfAChild(false);
    EXPECT_FALSE(fs::exists(killed)) << "a killed run's folder stayed";
    EXPECT_FALSE(fs::exists(next));
}

} // namespace
