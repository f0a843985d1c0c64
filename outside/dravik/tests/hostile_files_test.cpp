// Every file the transfer program writes, met in a hostile form: a link to
// another file, a FIFO, a read-only file, a full disk, a stop mid-run. The
// run never writes through the link or waits on the FIFO, changes no other
// file, leaves no cut logo, and tells its outcome in its exit status, on
// standard error and in its log.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "dravik_fixture.h"
#include "testing/folder_snapshot.h"
#include "testing/left_temporaries.h"
#include "testing/second_user.h"

namespace {

using namespace dravik_testing;
using ecr_testing::TempFolder;

const std::string Image = imageWithEndRecordAt(74); // two pages

struct HostileCase {
    const char* name;
    // Prepares the program folder; elsewhere holds files outside it.
    std::function<void(const TempFolder& folder, const TempFolder& elsewhere)> prepare;
    RunOptions options;
    int exitStatus;
    const char* told;  // in the last log line, and on standard error when the run failed
    bool logged;       // false: the log itself is the hostile file, and must stay as it was
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

class HostileFiles : public Dravik, public ::testing::WithParamInterface<HostileCase> {
protected:
    TempFolder elsewhere;
};

TEST_P(HostileFiles, ChangeNothingElseAndLeaveNoCutLogo)
{
    const HostileCase& hostile = GetParam();
    folder.write("DRAVIK.$$$", Image);
    elsewhere.write("victim", "the user's own file\n");
    hostile.prepare(folder, elsewhere);
    const auto elsewhereBefore = ecr_testing::snapshotOf(elsewhere.path());
    const auto logBefore = ecr_testing::snapshotOf(folder.path())["dravik.log"];

    EXPECT_EQ(run({"T"}, hostile.options), hostile.exitStatus) << lastError;

    using ecr_testing::fileEntry;
    EXPECT_EQ(ecr_testing::snapshotOf(elsewhere.path()), elsewhereBefore);
    auto after = ecr_testing::snapshotOf(folder.path());
    EXPECT_EQ(after["DRAVIK.$$$"], fileEntry(Image));
    const auto outbox = ecr_testing::snapshotOf(folder / "outbox");
    if (hostile.exitStatus == 0) {
        EXPECT_EQ(outbox, (ecr_testing::FolderSnapshot{{"logo-0001.cnv", fileEntry(Image)}}));
        EXPECT_EQ(after["DRAVIK.$01"], fileEntry(Image.substr(0, 4096)));
        EXPECT_EQ(after["DRAVIK.$02"], fileEntry(Image.substr(4096, 4096)));
        EXPECT_EQ(lastError, "");
    } else {
        EXPECT_TRUE(outbox.empty()) << outbox.begin()->first;
        EXPECT_NE(lastError.find(hostile.told), std::string::npos) << lastError;
    }
    if (hostile.logged && after["dravik.log"].starts_with("file"))
        EXPECT_NE(lastLogLine().find(hostile.told), std::string::npos) << lastLogLine();
    else
        EXPECT_EQ(after["dravik.log"], logBefore);
}

void linkTo(const fs::path& target, const fs::path& link) { fs::create_symlink(target, link); }

const char* const Sent = "sent: DRAVIK.$$$, 2 page(s), copied to outbox/logo-0001.cnv";

const HostileCase Cases[] = {
    {"NumberedFileIsALinkToAnotherFile",
     [](const TempFolder& folder, const TempFolder& elsewhere) { linkTo(elsewhere / "victim", folder / "DRAVIK.$01"); },
     {}, 0, Sent, true},
    {"NumberedFileIsAFifo",
     [](const TempFolder& folder, const TempFolder&) { ::mkfifo((folder / "DRAVIK.$01").c_str(), 0600); },
     {}, 0, Sent, true},
    {"NumberedFileIsReadOnly",
     [](const TempFolder& folder, const TempFolder&) {
         ::chmod(folder.write("DRAVIK.$02", "an old page").c_str(), 0444);
     },
     {}, 0, Sent, true},
    {"LogIsAFifo",
     [](const TempFolder& folder, const TempFolder&) { ::mkfifo((folder / "dravik.log").c_str(), 0600); },
     {}, 1, "dravik.log: not a regular file; nothing was sent", false},
    {"LogIsReadOnly",
     [](const TempFolder& folder, const TempFolder&) {
         ::chmod(folder.write("dravik.log", "an old line\r\n").c_str(), 0444);
     },
     {}, 1, "dravik.log: the file is read-only for you; nothing was sent", false},
    {"LogOnAFullDisk",
     [](const TempFolder& folder, const TempFolder&) { folder.write("dravik.log", std::string(8192, 'x')); },
     {8192}, 1, "dravik.log: File too large; nothing was sent", false},
    {"FullDiskForTheOutboxCopy", [](const TempFolder&, const TempFolder&) {}, {8192}, 1,
     "refused: cannot copy into outbox", true},
    {"StoppedBeforeItSent", [](const TempFolder&, const TempFolder&) {}, {RLIM_INFINITY, SIGTERM}, 1,
     "stopped: by signal 15", true},
};

INSTANTIATE_TEST_SUITE_P(EveryFile, HostileFiles, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A taken number passes to the next; the other file is not touched.
TEST_F(Dravik, ATakenOutboxNumberIsPassedOver)
{
    TempFolder elsewhere;
    elsewhere.write("victim", "the user's own file\n");
    folder.write("DRAVIK.$$$", Image);
    fs::create_directory(folder / "outbox");
    fs::create_symlink(elsewhere / "victim", folder / "outbox" / "logo-0001.cnv");
    ASSERT_EQ(run({"T"}), 0) << lastError;
    EXPECT_EQ(elsewhere.read("victim"), "the user's own file\n");
    EXPECT_EQ(folder.read("outbox/logo-0002.cnv"), Image);
}

// A program folder a group shares: what another member put in place of the
// log, a link to a file of the user's, is not followed, as no file the user
// names is; the run sends nothing and says why.
TEST_F(Dravik, ALogLinkAnotherUserPutInASharedFolderIsNotFollowed)
{
    if (const std::string reason = ecr_testing::secondUserSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    const uid_t other = ecr_testing::secondTestUser();
    TempFolder elsewhere;
    elsewhere.write("victim", "the user's own file\n");
    folder.write("DRAVIK.$$$", Image);
    ASSERT_EQ(::chown(folder.path().c_str(), ::geteuid(), other), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 02775), 0);
    fs::create_symlink(elsewhere / "victim", folder / "dravik.log");
    ASSERT_EQ(::lchown((folder / "dravik.log").c_str(), other, other), 0);

    EXPECT_EQ(run({"T"}), 1) << lastError;
    EXPECT_EQ(elsewhere.read("victim"), "the user's own file\n");
    EXPECT_NE(lastError.find("link of another user"), std::string::npos) << lastError;
    EXPECT_FALSE(exists("outbox/logo-0001.cnv"));
}

// A run killed mid-copy leaves its copy under a temporary name, never as a
// numbered logo; the next run clears it away.
TEST_F(Dravik, TheNextRunClearsTheCopyOfAKilledRun)
{
    folder.write("DRAVIK.$$$", Image);
    const std::string left = ecr_testing::temporaryOfAKilledWriter("logo-0001.cnv");
    folder.write("outbox/" + left, Image.substr(0, 8192));
    ASSERT_EQ(run({"T"}), 0) << lastError;
    EXPECT_EQ(ecr_testing::snapshotOf(folder / "outbox"),
              (ecr_testing::FolderSnapshot{{"logo-0001.cnv", ecr_testing::fileEntry(Image)}}));
}

// A run killed after its logo reached the outbox but before its verdict:
// the retry finds that logo in the file the start line named and does not
// send it again. A logo that never got there, or another logo, is sent.
TEST_F(Dravik, ARetryAfterARunKilledBeforeItsVerdictSendsTheLogoOnce)
{
    // The log as such a kill leaves it: the last run's verdict line missing.
    auto dropVerdict = [this] {
        std::string log = folder.read("dravik.log");
        ASSERT_GE(log.size(), 4u);
        log.erase(log.rfind("\r\n", log.size() - 3) + 2);
        folder.write("dravik.log", log);
    };
    using ecr_testing::fileEntry;
    const ecr_testing::FolderSnapshot OnlyTheFirstLogo{{"logo-0001.cnv", fileEntry(Image)}};
    folder.write("DRAVIK.$$$", Image);
    ASSERT_EQ(run({"T"}), 0) << lastError;
    dropVerdict();

    EXPECT_EQ(run({"T"}), 0) << lastError;
    EXPECT_EQ(ecr_testing::snapshotOf(folder / "outbox"), OnlyTheFirstLogo);
    EXPECT_NE(lastLogLine().find("already in outbox/logo-0001.cnv"), std::string::npos) << lastLogLine();

    // Killed before its copy reached the outbox.
    dropVerdict();
    fs::remove(folder / "outbox" / "logo-0001.cnv");
    EXPECT_EQ(run({"T"}), 0) << lastError;
    EXPECT_EQ(ecr_testing::snapshotOf(folder / "outbox"), OnlyTheFirstLogo);
    EXPECT_NE(lastLogLine().find("copied to outbox/logo-0001.cnv"), std::string::npos) << lastLogLine();

    // Another logo after the killed run is a logo of its own.
    dropVerdict();
    const std::string other = imageWithEndRecordAt(3);
    folder.write("DRAVIK.$$$", other);
    EXPECT_EQ(run({"T"}), 0) << lastError;
    EXPECT_EQ(ecr_testing::snapshotOf(folder / "outbox"),
              (ecr_testing::FolderSnapshot{{"logo-0001.cnv", fileEntry(Image)}, {"logo-0002.cnv", fileEntry(other)}}));
}

// Every run's end is in the log, after a line for its start, and a failed
// run says why on standard error too.
TEST_F(Dravik, TheLogNamesEveryRunsStartAndEnd)
{
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastError.find("dravik: refused: DRAVIK.$$$ cannot be read"), std::string::npos) << lastError;
    folder.write("DRAVIK.$$$", Image);
    EXPECT_EQ(run({"T"}), 0);
    const std::string log = folder.read("dravik.log");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(log.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u) << log;
    EXPECT_NE(lines[0].find("] started: T"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("] refused: DRAVIK.$$$ cannot be read"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("] started: T"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("] sent: "), std::string::npos) << lines[3];
}

} // namespace
