// Every file a receiving run writes, in each hostile form: a link to
// another file, a FIFO, a read-only target, a full disk and a worker killed
// mid-write. No other file may change, no cut file may stay, and the run's
// result must tell what happened.
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "testing/file_size_limit.h"
#include "testing/left_temporaries.h"
#include "testing/small_disk.h"

namespace end_to_end {
namespace {

constexpr int Records = 100; // 1,700 bytes of received text
const std::string OldText = "OLD LINES\r\n";

std::string receivedText()
{
    std::string text;
    for (int i = 1; i <= Records; ++i)
        text += "REGISTER LINE " + std::to_string(i) + "\r\n";
    return text;
}

mode_t modeOf(const fs::path& file)
{
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status.st_mode;
}

class ReceivedFiles : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        std::ofstream(data / "VICTIM.DAT", std::ios::binary) << "kept";
        startSimulator({"--records", std::to_string(Records)});
    }

    // One receive of text lines into target (a path without ".DAT").
    QvctlResult receiveInto(const fs::path& target)
    {
        const auto file = commandFile("LINES.CMD", {header(), "/50-00/;" + target.string()});
        return runQvctl({file});
    }

    std::string victim() const { return readWholeFile(data / "VICTIM.DAT"); }
};

// The work file of the received lines ("#LINES.DAT" in the working folder)
// belongs to the run: what stands at its name is replaced, never written
// through and never waited on.
TEST_F(ReceivedFiles, AWorkFileNameHoldingALinkOrAFifoIsReplaced)
{
    const std::function<void(const fs::path&)> forms[] = {
        [&](const fs::path& file) { fs::create_symlink(data / "VICTIM.DAT", file); },
        [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
    };
    for (const auto& make : forms) {
        make(work / "#LINES.DAT");
        EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{0});
        EXPECT_EQ(readWholeFile(data / "LINES.DAT"), receivedText());
        EXPECT_EQ(victim(), "kept");
        EXPECT_TRUE(workFilesLeft().empty());
    }
}

// The target the user named: one the user may not write is refused with
// the text file's result, and stays as it was.
TEST_F(ReceivedFiles, ATargetTheUserMayNotWriteIsRefusedAndKept)
{
    std::ofstream(data / "LINES.DAT", std::ios::binary) << OldText;
    fs::permissions(data / "LINES.DAT", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{4});
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"), OldText);

    ASSERT_EQ(::mkfifo((data / "PIPE.DAT").c_str(), 0600), 0);
    EXPECT_EQ(receiveInto(data / "PIPE").results, std::vector<int>{4});
    EXPECT_TRUE(S_ISFIFO(modeOf(data / "PIPE.DAT")));
    EXPECT_TRUE(ecr_testing::leftTemporaries(data).empty());
}

// A link the user made to a file of their own keeps working; inside a
// sticky shared folder, one planted by another user is refused.
TEST_F(ReceivedFiles, ALinkInASharedStickyFolderIsFollowedOnlyWhenItIsTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting another user's link needs root";
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 61001, 61001), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(data / "VICTIM.DAT", shared / "PLU.DAT");
    ASSERT_EQ(::lchown((shared / "PLU.DAT").c_str(), 61002, 61002), 0);
    EXPECT_EQ(receiveInto(shared / "PLU").results, std::vector<int>{4});
    EXPECT_EQ(victim(), "kept");
    const std::string told = readWholeFile(root / "qvctl.out.err");
    EXPECT_NE(told.find("link of another user"), std::string::npos) << told;

    fs::create_symlink(data / "VICTIM.DAT", data / "MINE.DAT");
    EXPECT_EQ(receiveInto(data / "MINE").results, std::vector<int>{0});
    EXPECT_EQ(victim(), receivedText());
    EXPECT_TRUE(fs::is_symlink(data / "MINE.DAT"));
}

TEST_F(ReceivedFiles, ANewTargetFollowsTheUmaskAndAReplacedOneKeepsItsMode)
{
    const mode_t old = ::umask(077);
    const QvctlResult run = receiveInto(data / "LINES");
    ::umask(old);
    EXPECT_EQ(run.results, std::vector<int>{0});
    EXPECT_EQ(modeOf(data / "LINES.DAT") & 0777, 0600u);

    ASSERT_EQ(::chmod((data / "LINES.DAT").c_str(), 0664), 0);
    EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{0});
    EXPECT_EQ(modeOf(data / "LINES.DAT") & 0777, 0664u);
}

// A full disk: no file of the run may grow beyond 512 bytes.
TEST_F(ReceivedFiles, AFullDiskKeepsTheOldTargetAndSaysSo)
{
    std::ofstream(data / "LINES.DAT", std::ios::binary) << OldText;
    QvctlResult run;
    {
        ecr_testing::FileSizeLimit full(512);
        ASSERT_TRUE(full.active());
        run = receiveInto(data / "LINES");
    }
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_NE(run.results.front(), 0);
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"), OldText);
    EXPECT_TRUE(ecr_testing::leftTemporaries(data).empty());
}

// A working folder whose disk fills during a receive: what is lost is the
// register's data, and the run says so (the work file's result, the file
// named), not the log that could no longer be written after it.
using FullWorkingFolder = EndToEnd;

TEST_F(FullWorkingFolder, AReceiveThatFillsTheDiskIsTheWorkFilesFailureNamed)
{
    ecr_testing::SmallDisk disk(16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a small disk needs root";
    startSimulator({"--records", "2000"}); // 34,000 bytes of text
    const auto file =
        commandFile("LINES.CMD", {"000001,1,0,1,RUN.LOG," + disk.path().string(), "/50-00/;" + argument("LINES")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{5});
    const std::string told = readWholeFile(root / "qvctl.out.err");
    EXPECT_NE(told.find((disk / "#LINES.DAT").string() + " cannot be written: No space left on device"),
              std::string::npos)
        << told;
    EXPECT_FALSE(fs::exists(data / "LINES.DAT"));
}

// The worker ended by the file size limit's signal in the middle of a
// write: the target is the old file, and the next run leaves nothing cut.
TEST_F(ReceivedFiles, AWorkerKilledMidWriteLeavesTheTargetAndTheNextRunCleansUp)
{
    std::ofstream(data / "LINES.DAT", std::ios::binary) << OldText;
    QvctlResult killed;
    {
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limit = old;
        limit.rlim_cur = 512;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        killed = receiveInto(data / "LINES");
        ::setrlimit(RLIMIT_FSIZE, &old);
    }
    EXPECT_NE(killed.results, std::vector<int>{0});
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"), OldText);

    EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{0});
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"), receivedText());
    EXPECT_TRUE(workFilesLeft().empty());
    EXPECT_TRUE(ecr_testing::leftTemporaries(work).empty());
    EXPECT_TRUE(ecr_testing::leftTemporaries(data).empty());
}

// The run's log is the user's file, appended where it stands: a FIFO or a
// read-only log is refused with the log's result, never waited on.
TEST_F(ReceivedFiles, ALogThatIsAFifoOrReadOnlyIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo((work / "RUN.LOG").c_str(), 0600), 0);
    EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{6});
    EXPECT_TRUE(S_ISFIFO(modeOf(work / "RUN.LOG")));

    fs::remove(work / "RUN.LOG");
    std::ofstream(work / "RUN.LOG", std::ios::binary) << "00001\n";
    fs::permissions(work / "RUN.LOG", fs::perms::owner_read);
    EXPECT_EQ(receiveInto(data / "LINES").results, std::vector<int>{6});
    EXPECT_EQ(readWholeFile(work / "RUN.LOG"), "00001\n");
    const std::string told = readWholeFile(root / "qvctl.out.err");
    EXPECT_NE(told.find("RUN.LOG: the file is read-only"), std::string::npos) << told;
}

} // namespace
} // namespace end_to_end
