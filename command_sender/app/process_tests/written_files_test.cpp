// The files a batch run writes ("error.txt", the settings file), each in the
// hostile forms: a link to another file, a FIFO, a full disk, a run killed
// mid-write, a shared settings file. No other file may change, no cut file
// may stay, and the exit status and "error.txt" must tell what happened.
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "command_sender/app/process_tests/parvane_program.h"
#include "testing/left_temporaries.h"
#include "testing/small_disk.h"

namespace end_to_end {
namespace {

struct stat statusOf(const fs::path& file)
{
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status;
}

class WrittenFiles : public ParvaneProgram {
protected:
    void SetUp() override
    {
        ParvaneProgram::SetUp();
        std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\nLINE TWO\r\n";
        std::ofstream(data / "VICTIM.TXT", std::ios::binary) << "kept";
        job = commandFile("JOB.CMD", {header(1, 1), "/40-00/;" + argument("TEXT")});
    }

    std::optional<int> send(const fs::path& folder) { return run(folder, {"/F", job}); }
    std::optional<int> sendNothing(const fs::path& folder) { return run(folder, {"/F", argument("NONE.CMD")}); }

    std::string job;
};

// "error.txt" belongs to the program: a link or a FIFO in its place is
// replaced, never written through or waited on.
TEST_F(WrittenFiles, AnErrorFileThatIsALinkOrAFifoIsReplaced)
{
    startSimulator();
    fs::create_symlink(data / "VICTIM.TXT", program / "error.txt");
    EXPECT_EQ(send(program), 0) << told;
    EXPECT_EQ(readWholeFile(data / "VICTIM.TXT"), "kept");
    EXPECT_TRUE(S_ISREG(statusOf(program / "error.txt").st_mode));
    EXPECT_EQ(errorNumber(), 151);

    fs::remove(program / "error.txt");
    ASSERT_EQ(::mkfifo((program / "error.txt").c_str(), 0600), 0);
    EXPECT_EQ(sendNothing(program), 1) << told;
    EXPECT_TRUE(S_ISREG(statusOf(program / "error.txt").st_mode));
    EXPECT_EQ(errorNumber(), 8);
}

// A program folder on a disk that takes no new file: the number is written
// in place where it fits; a longer one removes the old number; either way no
// old success stays, and the exit status says whether the number is there.
TEST_F(WrittenFiles, AFullDiskNeverLeavesAnOldNumberInTheErrorFile)
{
    ecr_testing::SmallDisk disk(512 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    installProgram(disk.path());
    std::ofstream(disk / "error.txt", std::ios::binary) << "151\r\n";
    ASSERT_TRUE(disk.refuseNewFiles());

    EXPECT_EQ(sendNothing(disk.path()), 1) << told;
    EXPECT_EQ(errorNumber(disk.path()), 8);

    startSimulator();
    EXPECT_EQ(send(disk.path()), 2) << told;
    EXPECT_FALSE(fs::exists(fs::symlink_status(disk / "error.txt")));
    EXPECT_NE(told.find("error.txt was removed"), std::string::npos) << told;
    EXPECT_TRUE(ecr_testing::leftTemporaries(disk.path()).empty());
}

// Ended by the file size limit's signal inside a write: the error file
// holds no old success and no cut number, and the next run leaves no
// temporary file behind.
TEST_F(WrittenFiles, ARunKilledMidWriteLeavesNoCutFile)
{
    std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    std::optional<int> killed;
    {
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limit = old;
        limit.rlim_cur = 1;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        killed = sendNothing(program);
        ::setrlimit(RLIMIT_FSIZE, &old);
    }
    EXPECT_EQ(killed, 128 + SIGXFSZ);
    // Never the old success, never a cut number: the 0 a run holds until its
    // outcome (the limit may cut it short of its line end), or the new one.
    const std::string left = readWholeFile(program / "error.txt");
    EXPECT_TRUE(left == "0" || left == "0\r\n" || left == "8\r\n") << left;

    EXPECT_EQ(sendNothing(program), 1) << told;
    EXPECT_EQ(errorNumber(), 8);
    EXPECT_TRUE(ecr_testing::leftTemporaries(program).empty());
    EXPECT_TRUE(ecr_testing::leftTemporaries(runtime).empty());
}

// A run ended by a signal before its outcome, after a run that succeeded:
// its caller must not read the earlier success from "error.txt".
TEST_F(WrittenFiles, ARunKilledBeforeItsOutcomeLeavesNoOldSuccess)
{
    std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    Simulator& register_ = startSimulator({"--fault", "silence"});
    auto parvane = startParvane(program, {"/F", job}, "parvane.out");
    ASSERT_NE(parvane, nullptr);
    ASSERT_TRUE(register_.awaitEvents("fault", 1)) << "the run never reached the register";
    parvane->signal(SIGKILL);
    EXPECT_EQ(parvane->wait(RunLimit), 128 + SIGKILL);
    EXPECT_NE(errorNumber(), 151);
    EXPECT_TRUE(lineOpensAgain(register_)) << "the killed run's worker still holds the line";
}

// A setting that keeps its value is not written; one that changes keeps the
// shared file's owner, group and mode.
TEST_F(WrittenFiles, TheSettingsFileIsWrittenOnlyForAChangeAndKeepsItsOwners)
{
    const auto settings = program / "Parvane.ini";
    const auto before = statusOf(settings);
    EXPECT_EQ(sendNothing(program), 1) << told;
    const auto after = statusOf(settings);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged setting rewrote the file";

    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root";
    ASSERT_EQ(::chown(settings.c_str(), 61001, 61002), 0);
    ASSERT_EQ(::chmod(settings.c_str(), 0664), 0);
    EXPECT_EQ(run(program, {"/P", argument("NONE.CMD")}), 1) << told;
    const auto shared = statusOf(settings);
    EXPECT_NE(shared.st_ino, before.st_ino) << "the /P run changed no setting";
    EXPECT_EQ(shared.st_uid, 61001u);
    EXPECT_EQ(shared.st_gid, 61002u);
    EXPECT_EQ(shared.st_mode & 07777, 0664u);
}

} // namespace
} // namespace end_to_end
