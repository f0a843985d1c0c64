// Every file the program writes for a job, met in a hostile form: the save
// dialog naming a work file, a read-only file, a FIFO, a full disk or a link
// to another file; the work files as links or FIFOs; the result key on a
// full disk; a transfer program that never ends. Nothing is written through
// a link that is not the user's, nothing waits on a FIFO, no other file
// changes, no cut file is left, and the outcome is told.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "platform/profile.h"
#include "testing/folder_snapshot.h"
#include "testing/left_temporaries.h"
#include "testing/small_disk.h"
#include "testing/window_input.h"

namespace logo_preparation::testing {
namespace {

namespace fs = std::filesystem;
using ecr_testing::FolderSnapshot;

std::string bytesText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class HostileFilesTest : public AppTest {
protected:
    TempFolder elsewhere;
};

struct SaveCase {
    const char* name;
    // Prepares and returns the file named in the save dialog.
    std::function<fs::path(const TempFolder& folder, const TempFolder& elsewhere)> target;
    const char* told;     // in the box of a refusal; nullptr: saved
    const char* savedAs;  // for a save: the file, relative to elsewhere, that holds the logo
};

void PrintTo(const SaveCase& save, std::ostream* out) { *out << save.name; }

class SaveAs : public HostileFilesTest, public ::testing::WithParamInterface<SaveCase> {};

// A refused name brings the dialog back; the test then cancels it.
TEST_P(SaveAs, RefusesWhatItMayNotReplaceAndChangesNothingElse)
{
    const SaveCase& save = GetParam();
    elsewhere.write("mine.fd", "the user's own");
    const fs::path target = save.target(folder, elsewhere);
    const FolderSnapshot elsewhereBefore = ecr_testing::snapshotOf(elsewhere.path());
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->operationList()->setCurrentIndex(1);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.pcx").string(), target.string(), ""};
    const FolderSnapshot before = ecr_testing::snapshotOf(folder.path());
    program->window->okClick();

    if (save.told == nullptr) {
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(fileDialogs.size(), 2u);
        EXPECT_EQ(program->state.jobEnd, JobEnd::Done);
        if (save.savedAs != nullptr)
            EXPECT_EQ(elsewhere.read(save.savedAs), bytesText(image));
        else
            EXPECT_EQ(readBytes(target), image);
        EXPECT_FALSE(fs::exists(folder / "Image.cnv"));
    } else {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find(target.string()), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find(save.told), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(fileDialogs.size(), 3u) << "the save dialog comes again";
        EXPECT_EQ(program->state.jobEnd, JobEnd::Cancelled);
        // Whatever was named is as it was, and the logo stays for another try.
        const FolderSnapshot after = ecr_testing::snapshotOf(folder.path());
        const std::string targetName = target.lexically_relative(folder.path()).string();
        if (before.count(targetName)) {
            EXPECT_EQ(after.at(targetName), before.at(targetName));
        }
        EXPECT_EQ(readBytes(folder / "Image.cnv"), image);
        EXPECT_EQ(ecr_testing::snapshotOf(elsewhere.path()), elsewhereBefore);
    }
    EXPECT_TRUE(ecr_testing::leftTemporaries(folder.path()).empty());
    EXPECT_TRUE(ecr_testing::leftTemporaries(elsewhere.path()).empty());
}

const SaveCase SaveCases[] = {
    {"ANewFile", [](const TempFolder& folder, const TempFolder&) { return folder / "new.fd"; }, nullptr, nullptr},
    // A link the user made to a file of theirs keeps working.
    {"TheUsersLinkToTheirFile",
     [](const TempFolder& folder, const TempFolder& elsewhere) {
         fs::create_symlink(elsewhere / "mine.fd", folder / "link.fd");
         return folder / "link.fd";
     },
     nullptr, "mine.fd"},
    {"TheMemoryImage", [](const TempFolder& folder, const TempFolder&) { return folder / "Image.cnv"; },
     "work file", nullptr},
    {"TheHandOverFileInAnyCase", [](const TempFolder& folder, const TempFolder&) { return folder / "dravik.$$$"; },
     "work file", nullptr},
    {"ANumberedTransferFile", [](const TempFolder& folder, const TempFolder&) { return folder / "DRAVIK.$12"; },
     "work file", nullptr},
    // The library writes its hex dump there at every conversion.
    {"TheHexDumpInAnyCase", [](const TempFolder& folder, const TempFolder&) { return folder / "image.DAT"; },
     "work file", nullptr},
    {"ALinkToTheHexDump",
     [](const TempFolder& folder, const TempFolder& elsewhere) {
         fs::create_symlink(folder / "Image.dat", elsewhere / "dump.fd");
         return elsewhere / "dump.fd";
     },
     "work file", nullptr},
    // A send takes its result key there.
    {"TheSettingsFile", [](const TempFolder& folder, const TempFolder&) { return folder / "glimmet.ini"; },
     "work file", nullptr},
    {"ALinkToAWorkFile",
     [](const TempFolder& folder, const TempFolder& elsewhere) {
         fs::create_symlink(folder / "Image.wrk", elsewhere / "work.fd");
         return elsewhere / "work.fd";
     },
     "work file", nullptr},
    {"AReadOnlyFile",
     [](const TempFolder& folder, const TempFolder&) {
         auto file = folder.write("old.fd", "old");
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
         return file;
     },
     "not saved", nullptr},
    {"AFifo",
     [](const TempFolder& folder, const TempFolder&) {
         ::mkfifo((folder / "pipe.fd").c_str(), 0600);
         return folder / "pipe.fd";
     },
     "not saved", nullptr},
};

INSTANTIATE_TEST_SUITE_P(EveryTarget, SaveAs, ::testing::ValuesIn(SaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileFilesTest, ASaveOnAFullDiskKeepsTheOldFileAndTheLogo)
{
    ecr_testing::SmallDisk disk(4096);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small disk here";
    std::ofstream(disk / "old.fd") << "old";
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->operationList()->setCurrentIndex(1);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.pcx").string(), (disk / "old.fd").string(), ""};
    program->window->okClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find((disk / "old.fd").string()), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(ecr_testing::readWholeFile(disk / "old.fd"), "old");
    EXPECT_EQ(ecr_testing::snapshotOf(disk.path()).size(), 1u);
    EXPECT_EQ(readBytes(folder / "Image.cnv"), image);
}

struct WorkFileCase {
    const char* name;
    const char* file;
    bool asFifo; // else a link to a file elsewhere
};

void PrintTo(const WorkFileCase& work, std::ostream* out) { *out << work.name; }

class WorkFiles : public HostileFilesTest, public ::testing::WithParamInterface<WorkFileCase> {};

// The work files are the program's: what stands at their names is replaced
// or removed, never written through or waited on, and the send goes on.
TEST_P(WorkFiles, AreReplacedNeverWrittenThrough)
{
    const WorkFileCase& work = GetParam();
    installTransferProgram();
    elsewhere.write("victim", "the user's own");
    if (work.asFifo)
        ASSERT_EQ(::mkfifo((folder / work.file).c_str(), 0600), 0);
    else
        fs::create_symlink(elsewhere / "victim", folder / work.file);
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();

    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(program->state.jobEnd, JobEnd::Done);
    EXPECT_EQ(readBytes(folder / "outbox" / "logo-0001.cnv"), image);
    EXPECT_EQ(elsewhere.read("victim"), "the user's own");
    EXPECT_TRUE(ecr_testing::leftTemporaries(folder.path()).empty());
}

const WorkFileCase WorkFileCases[] = {
    {"MemoryImageIsALink", "Image.cnv", false}, {"MemoryImageIsAFifo", "Image.cnv", true},
    {"WorkImageIsALink", "Image.wrk", false},   {"WorkImageIsAFifo", "Image.wrk", true},
    {"PreviewIsALink", "xch_work.bmp", false},   {"PreviewIsAFifo", "xch_work.bmp", true},
    {"HandOverIsALink", "DRAVIK.$$$", false},    {"HandOverIsAFifo", "DRAVIK.$$$", true},
};

INSTANTIATE_TEST_SUITE_P(EveryWorkFile, WorkFiles, ::testing::ValuesIn(WorkFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk: the result key cannot be replaced whole, and its old "true"
// must not survive for the caller to read.
TEST_F(HostileFilesTest, TheResultKeyOnAFullDiskNeverKeepsAnOldSuccess)
{
    ecr_testing::SmallDisk disk(8192, 8);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small disk here";
    std::ofstream(disk / "glimmet.ini") << "[SECTION]\r\nNUM=1\r\n[RESULT]\r\nparvane=true\r\n";
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 8 && filler.write(block.data(), block.size()).flush(); ++i) {
        }
    }
    StartOptions options;
    options.programFolder = disk.path();
    options.startArguments = "ChildSendUncndQV";
    options.converter = std::make_unique<SarvixLibrary>(FAKE_SARVIX_FILE);
    options.instanceName = "GlimmetFullDisk";
    auto program = startGlimmet(std::move(options));
    const std::string settings = ecr_testing::readWholeFile(disk / "glimmet.ini");
    EXPECT_EQ(settings.find("parvane=true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("NUM=1"), std::string::npos) << settings;
}

// A write killed before its rename leaves a temporary file; the next start
// clears it (one of a writer that still runs would stay).
TEST_F(HostileFilesTest, TheStartClearsWhatAKilledWriteLeft)
{
    const std::string left = ecr_testing::temporaryOfAKilledWriter("DRAVIK.$$$");
    folder.write(left, "cut");
    auto program = start("");
    ASSERT_TRUE(program);
    EXPECT_TRUE(ecr_testing::leftTemporaries(folder.path()).empty());
}

// The transfer program blocks: the window stays usable for Cancel alone,
// which ends it, whether asked to or killed; the logo stays for another try
// and the box says so. Every way is real input, as the window system
// delivers it: to the top-level window, which hands it on.
TEST_F(HostileFilesTest, CancelEndsATransferProgramThatNeverEnds)
{
    // Each notes its process id once it runs: a request that goes unheard
    // fails the case and the test ends the program itself.
    constexpr const char* EndsWhenAsked = "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/running\"\nexec sleep 600\n";
    constexpr const char* IgnoresTheRequest =
        "#!/bin/sh\ntrap '' TERM\necho $$ > \"$(dirname \"$0\")/running\"\nexec sleep 600\n";
    struct Case {
        const char* name;
        const char* script;
        std::function<void(MainWindow&)> ask;
    } cases[] = {
        {"a click on Cancel", IgnoresTheRequest,
         [](MainWindow& window) { ecr_testing::clickInWindow(*window.cancelButton()); }},
        {"Escape", EndsWhenAsked, [](MainWindow& window) { ecr_testing::pressInWindow(window, Qt::Key_Escape); }},
        {"Tab and Space from the machine list", EndsWhenAsked,
         [](MainWindow& window) {
             window.machineList()->setFocus();
             ecr_testing::pressInWindow(window, Qt::Key_Tab);
             ecr_testing::pressInWindow(window, Qt::Key_Space);
         }},
        {"the close box", IgnoresTheRequest, [](MainWindow& window) { window.windowHandle()->close(); }},
    };
    for (const auto& c : cases) {
        transferProgram = folder.write("blocking-transfer", c.script);
        fs::permissions(transferProgram, fs::perms::owner_all);
        boxes.boxes.clear();
        auto program = start("");
        ASSERT_TRUE(program);
        program->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program->window.get()));
        answers = {Answer::First, Answer::First};
        fileAnswers = {(folder / "picture.bmp").string()};
        // Once the transfer program runs: a click on OK, which the wait
        // drops, then the request to end it.
        fs::remove(folder / "running");
        QTimer watch;
        bool asked = false;
        QElapsedTimer sinceAsked;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (asked && sinceAsked.hasExpired(20000)) {
                ADD_FAILURE() << c.name << " did not end the transfer program";
                watch.stop();
                ::kill(std::stoi(folder.read("running")), SIGKILL);
            }
            if (!fs::exists(folder / "running") || folder.read("running").empty() || asked)
                return;
            asked = true;
            sinceAsked.start();
            ecr_testing::clickInWindow(*program->window->okButton());
            c.ask(*program->window);
        });
        watch.start(10);
        program->window->okClick();
        watch.stop();

        EXPECT_TRUE(asked) << c.name;
        EXPECT_TRUE(program->window->isVisible()) << c.name;
        EXPECT_EQ(program->state.jobEnd, JobEnd::Cancelled) << c.name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes.boxes[0].text.find("cancelled"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find(transferProgram.string()), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(readBytes(folder / "Image.cnv"), image) << c.name;
        EXPECT_FALSE(program->state.sendBusy) << c.name;
        EXPECT_TRUE(program->window->okButton()->isEnabled()) << c.name;
        program->window->hide();
    }
}

} // namespace
} // namespace logo_preparation::testing
