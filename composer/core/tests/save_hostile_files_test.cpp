// Every file a save writes (the scratch bitmap, the logo, the counter), met
// in a hostile form: a link to another file (or to /dev/zero), a FIFO, a
// folder, a file for a folder, a read-only folder, a full disk, a kill
// mid-write. A save never writes through the
// link or waits on the FIFO, changes no other file, keeps no cut file and no
// logo without its counter, and says which file failed.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "composer/core/black_rate.h"
#include "composer/core/logo_bitmap.h"
#include "composer/core/messages.h"
#include "composer/core/save_logo.h"
#include "platform/message_box_recorder.h"
#include "test_helpers.h"
#include "testing/file_size_limit.h"
#include "testing/folder_snapshot.h"
#include "testing/small_disk.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"

namespace composer {
namespace {

namespace fs = std::filesystem;
using ecr_testing::fileEntry;
using ecr_testing::FolderSnapshot;

constexpr const char* AnyFile = "any file";

// A program folder with "Material" and "logo", a current folder and a
// folder elsewhere, all below one root whose snapshot shows every change.
struct Folders {
    ecr_testing::TempFolder root;
    fs::path program = root / "program";
    fs::path current = root / "current";
    fs::path elsewhere = root / "elsewhere";

    Folders()
    {
        fs::create_directories(program / "Material");
        fs::create_directories(program / "logo");
        fs::create_directories(current);
        fs::create_directories(elsewhere);
        root.write("elsewhere/victim", "0012\r\n");
    }
};

struct HostileCase {
    const char* name;
    std::function<void(Folders&)> prepare;
    bool bindsOnlyOtherUsers;        // a permission case: run as an unprivileged user
    rlim_t fileSizeLimit;            // RLIM_INFINITY: none
    const char* failedFile;          // named by "Can not Save."; nullptr: the save succeeds
    FolderSnapshot changes;          // expected, relative to the root; AnyFile for a new logo
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

DrawnSample drawnWhiteSample()
{
    const QImage image = testing::whiteSample();
    return DrawnSample{image, measureRates(image), {}};
}

// changes, with AnyFile matching any regular file.
void expectChanges(FolderSnapshot changes, const FolderSnapshot& expected)
{
    for (const auto& [name, what] : expected) {
        auto found = changes.find(name);
        if (found != changes.end() && what == AnyFile && found->second.starts_with("file of "))
            found->second = AnyFile;
    }
    EXPECT_EQ(changes, expected);
}

class SaveHostileFiles : public ::testing::TestWithParam<HostileCase> {
protected:
    Folders folders;
    QjState qj;
    platform::MessageBoxRecorder boxes;
};

TEST_P(SaveHostileFiles, ChangeNothingElseAndSayWhichFileFailed)
{
    const HostileCase& hostile = GetParam();
    const auto save = [&] {
        setProgramFolder(qj, folders.program);
        hostile.prepare(folders);
        const FolderSnapshot before = ecr_testing::snapshotOf(folders.root.path());

        SaveResult result = SaveResult::TooDark;
        {
            ecr_testing::FileSizeLimit limit(hostile.fileSizeLimit);
            ASSERT_TRUE(hostile.fileSizeLimit == RLIM_INFINITY || limit.active());
            result = saveDrawnSample(qj, drawnWhiteSample(), folders.current);
        }
        fs::permissions(folders.current, fs::perms::owner_all, fs::perm_options::add);

        if (hostile.failedFile == nullptr) {
            EXPECT_EQ(result, SaveResult::Saved);
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            EXPECT_EQ(result, SaveResult::Failed);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_TRUE(boxes.boxes[0].text.starts_with(std::string(message::CanNotSave) + "\n"))
                << boxes.boxes[0].text;
            EXPECT_NE(boxes.boxes[0].text.find(hostile.failedFile), std::string::npos) << boxes.boxes[0].text;
        }
        expectChanges(ecr_testing::changesBetween(before, ecr_testing::snapshotOf(folders.root.path())),
                      hostile.changes);
    };
    if (!hostile.bindsOnlyOtherUsers)
        return save();
    ecr_testing::handOverToUnprivilegedUser(folders.root.path());
    ecr_testing::asUnprivilegedUser(save);
}

const FolderSnapshot Nothing{};

const HostileCase Cases[] = {
    {"ScratchIsALinkToAnotherFile",
     [](Folders& f) { fs::create_symlink(f.elsewhere / "victim", f.program / "Material" / "temp$.bmp"); }, false,
     RLIM_INFINITY, nullptr,
     {{"program/Material/temp$.bmp", "gone"},
      {"program/logo/logokestrin0001.bmp", AnyFile},
      {"current/num.dat", fileEntry("0001\r\n")}}},
    {"ScratchIsAFifo", [](Folders& f) { ::mkfifo((f.program / "Material" / "temp$.bmp").c_str(), 0600); }, false,
     RLIM_INFINITY, nullptr,
     {{"program/Material/temp$.bmp", "gone"},
      {"program/logo/logokestrin0001.bmp", AnyFile},
      {"current/num.dat", fileEntry("0001\r\n")}}},
    // The number is read through the link; the file it names stays as it was.
    {"CounterIsALinkToAnotherFile",
     [](Folders& f) { fs::create_symlink(f.elsewhere / "victim", f.current / "num.dat"); }, false, RLIM_INFINITY,
     nullptr,
     {{"program/logo/logokestrin0013.bmp", AnyFile}, {"current/num.dat", fileEntry("0013\r\n")}}},
    {"CounterIsAFifo", [](Folders& f) { ::mkfifo((f.current / "num.dat").c_str(), 0600); }, false, RLIM_INFINITY,
     nullptr,
     {{"program/logo/logokestrin0001.bmp", AnyFile}, {"current/num.dat", fileEntry("0001\r\n")}}},
    {"CounterIsAFolder", [](Folders& f) { fs::create_directory(f.current / "num.dat"); }, false, RLIM_INFINITY,
     "current/num.dat", Nothing},
    {"CounterInAReadOnlyFolder",
     [](Folders& f) {
         f.root.write("current/num.dat", "0004\r\n");
         fs::permissions(f.current, fs::perms::owner_read | fs::perms::owner_exec);
     },
     true, RLIM_INFINITY, "current/num.dat", Nothing},
    {"LogoFolderIsReadOnly",
     [](Folders& f) { fs::permissions(f.program / "logo", fs::perms::owner_read | fs::perms::owner_exec); }, true,
     RLIM_INFINITY, "logo/logokestrin0001.bmp", Nothing},
    // Room for neither the scratch bitmap (112,382 bytes) nor the logo.
    {"FullDisk", [](Folders&) {}, false, 4000, "Material/temp$.bmp", Nothing},
    {"LogoFolderIsAFile",
     [](Folders& f) {
         fs::remove(f.program / "logo");
         f.root.write("program/logo", "a file");
     },
     false, RLIM_INFINITY, "program/logo:", Nothing},
    {"MaterialFolderIsAFile",
     [](Folders& f) {
         fs::remove(f.program / "Material");
         f.root.write("program/Material", "a file");
     },
     false, RLIM_INFINITY, "Material/temp$.bmp", Nothing},
    // What stands at the next logo's name and is no regular file is passed
    // over for the next number: never written through or waited on.
    {"TheNextLogoIsALinkToAnotherFile",
     [](Folders& f) { fs::create_symlink(f.elsewhere / "victim", f.program / "logo" / "logokestrin0001.bmp"); },
     false, RLIM_INFINITY, nullptr,
     {{"program/logo/logokestrin0002.bmp", AnyFile}, {"current/num.dat", fileEntry("0002\r\n")}}},
    {"TheNextLogoIsAFifo", [](Folders& f) { ::mkfifo((f.program / "logo" / "logokestrin0001.bmp").c_str(), 0600); },
     false, RLIM_INFINITY, nullptr,
     {{"program/logo/logokestrin0002.bmp", AnyFile}, {"current/num.dat", fileEntry("0002\r\n")}}},
    // A counter that never ends is no counter: the number starts again.
    {"CounterIsALinkToDevZero", [](Folders& f) { fs::create_symlink("/dev/zero", f.current / "num.dat"); }, false,
     RLIM_INFINITY, nullptr,
     {{"program/logo/logokestrin0001.bmp", AnyFile}, {"current/num.dat", fileEntry("0001\r\n")}}},
};

INSTANTIATE_TEST_SUITE_P(EveryFile, SaveHostileFiles, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The logo alone meets a full disk (the scratch bitmap fits on its own).
TEST(SaveOnAFullDisk, ALogoThatDoesNotFitLeavesNothing)
{
    ecr_testing::SmallDisk disk(4096);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small disk here";
    Folders folders;
    QjState qj;
    setProgramFolder(qj, folders.program);
    qj.LogoDir = disk.path();
    platform::MessageBoxRecorder boxes;
    const FolderSnapshot before = ecr_testing::snapshotOf(folders.root.path());
    EXPECT_EQ(saveDrawnSample(qj, drawnWhiteSample(), folders.current), SaveResult::Failed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("logokestrin0001.bmp"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(ecr_testing::snapshotOf(folders.root.path()), before);
    EXPECT_TRUE(ecr_testing::snapshotOf(disk.path()).empty());
}

// A save killed mid-write (a file-size limit that ends the process) leaves
// only its temporary file, under a name no reader takes for the scratch
// bitmap, and the next save clears it away.
TEST(SaveKilledMidWrite, LeavesNoCutFileAfterTheNextSave)
{
    Folders folders;
    QjState qj;
    setProgramFolder(qj, folders.program);
    const FolderSnapshot before = ecr_testing::snapshotOf(folders.root.path());
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)saveDrawnSample(qj, drawnWhiteSample(), folders.current);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const FolderSnapshot killed = ecr_testing::changesBetween(before, ecr_testing::snapshotOf(folders.root.path()));
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_TRUE(killed.begin()->first.starts_with("program/Material/.temp$.bmp.")) << killed.begin()->first;

    platform::MessageBoxRecorder boxes;
    ASSERT_EQ(saveDrawnSample(qj, drawnWhiteSample(), folders.current), SaveResult::Saved);
    expectChanges(ecr_testing::changesBetween(before, ecr_testing::snapshotOf(folders.root.path())),
                  {{"program/logo/logokestrin0001.bmp", AnyFile}, {"current/num.dat", fileEntry("0001\r\n")}});
}

} // namespace
} // namespace composer
