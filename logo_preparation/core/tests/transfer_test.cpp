/*
 * Tests sending and saving a converted logo. The Send fixture lays out a program folder with
 * settings, a 13,312-byte "Image.cnv", a work image and an old hand-over file. Each test runs
 * sendConvertedImage, saveConvertedImage or runProgramAndWait against small shell scripts that act
 * as the transfer program. It then checks the report, which files are left, the result key and the
 * message boxes recorded instead of shown.
 */
#include "logo_preparation/core/transfer.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/message_box_recorder.h"
#include "platform/profile.h"
#include "logo_preparation/core/work_files.h"
#include "test_support.h"
#include "testing/file_size_limit.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

// A stand-in transfer program: records its arguments and whether the
// hand-over file equals the memory image, then exits with 0.
constexpr const char* RecordingProgram = "#!/bin/sh\n"
                                         "folder=$(dirname \"$0\")\n"
                                         "printf '%s\\n' \"$@\" > \"$folder/arguments.txt\"\n"
                                         "cmp -s \"$folder/DRAVIK.\\$\\$\\$\" \"$folder/Image.cnv\" && "
                                         "echo same > \"$folder/handover.txt\"\n"
                                         "exit 0\n";

// Owner read, write and execute are set and all other permissions are cleared, so posix_spawn can
// run the script.
std::filesystem::path writeProgram(const TempFolder& folder, const char* name, const char* script)
{
    auto file = folder.write(name, script);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

class Send : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The result key starts as "false", so a test can see whether a send changed it.
        folder.write("glimmet.ini", "[SECTION]\nNUM=1\n[RESULT]\nparvane=false\n");
        // The content is 13,312 copies of 'i', so tests can compare the hand-over or saved file
        // byte for byte with the memory image.
        folder.write("Image.cnv", std::string(13312, 'i'));
        folder.write("Image.wrk", "w");
        // This old hand-over content lets tests see whether the send replaced or removed the file.
        folder.write("DRAVIK.$$$", "stale");
    }

    std::string resultKey() const
    {
        return platform::readProfileString(folder / "glimmet.ini", "RESULT", "parvane");
    }

    TempFolder folder;
    // It collects each message box shown during the test, with its text, title and style.
    platform::MessageBoxRecorder boxes;
};

TEST_F(Send, StartsTheTransferProgramWithTAndDeletesTheWorkImages)
{
    auto program = writeProgram(folder, "dravik", RecordingProgram);
    // With no arguments the start mode is Interactive, so a successful send leaves the result key
    // unchanged.
    auto state = initialState(folder.path(), "");
    auto report = sendConvertedImage(state, program);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_EQ(report->end, SendEnd::Transferred);
    EXPECT_TRUE(report->transfer.succeeded());
    // The script prints each argument on its own line, so "T\n" means exactly one argument.
    EXPECT_EQ(folder.read("arguments.txt"), "T\n");
    // "same" shows the hand-over file already equalled "Image.cnv" when the program ran, so the
    // copy happens before the start.
    EXPECT_EQ(folder.read("handover.txt"), "same\n");
    EXPECT_FALSE(state.sendBusy);
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.wrk"));
    EXPECT_EQ(resultKey(), "false");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Send, ArgumentsReachTheProgramUnchangedWithoutAShell)
{
    // The space in the file name checks that the program path is not split into words.
    auto program = writeProgram(folder, "echo args", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$(dirname \"$0\")/out\"\n");
    // The arguments hold shell syntax and an empty string. They reach the script literally and one
    // by one, and no "x" file is created because no shell runs the command substitution.
    auto status = runProgramAndWait(program, {"T", "a b", "$(touch x)", ";", ""});
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status->succeeded());
    EXPECT_EQ(folder.read("out"), "[T][a b][$(touch x)][;][]");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

TEST_F(Send, AFailedTransferKeepsTheImageAndLeavesNoSuccessInTheResultKey)
{
    struct Case {
        const char* script;
        // The exit status and signal expected in the report; the one that does not apply stays 0.
        int exitStatus, signal;
        const char* told;
    } cases[] = {{"#!/bin/sh\nexit 1\n", 1, 0, "exited with status 1"},
                 {"#!/bin/sh\nkill -KILL $$\n", 0, 9, "was ended by signal 9"}};
    for (const auto& c : cases) {
        // TEST_F runs SetUp only once, so each case calls it again to restore the files the
        // previous case changed.
        SetUp();
        // The key is set to "true" so the case can show that a failed unattended send overwrites
        // it with "false".
        ASSERT_TRUE(platform::writeProfileString(folder / "glimmet.ini", "RESULT", "parvane", "true").ok());
        auto program = writeProgram(folder, "dravik", c.script);
        auto state = initialState(folder.path(), "ChildSendUncnd");
        auto report = sendConvertedImage(state, program);
        ASSERT_TRUE(report.ok()) << c.told;
        EXPECT_EQ(report->end, SendEnd::TransferFailed) << c.told;
        EXPECT_EQ(report->transfer.exitStatus, c.exitStatus);
        EXPECT_EQ(report->transfer.signal, c.signal);
        // rfind with position 0 checks for a prefix only, because the signal text also carries the
        // strsignal name in brackets.
        EXPECT_EQ(report->transfer.describe().rfind(c.told, 0), 0u) << report->transfer.describe();
        EXPECT_EQ(folder.read("Image.cnv"), std::string(13312, 'i')) << c.told;
        EXPECT_TRUE(std::filesystem::exists(folder / "Image.wrk"));
        EXPECT_FALSE(state.sendBusy);
        EXPECT_EQ(resultKey(), "false") << c.told;
    }
}

TEST_F(Send, TheQvModesLeaveTheImageForTheCaller)
{
    for (const char* verb : {"ChildSendUncndQV", "ChildSendUncndQVbyDF"}) {
        SetUp();
        auto program = writeProgram(folder, "dravik", RecordingProgram);
        auto state = initialState(folder.path(), verb);
        auto report = sendConvertedImage(state, program);
        ASSERT_TRUE(report.ok());
        EXPECT_EQ(report->end, SendEnd::LeftForCaller);
        EXPECT_EQ(resultKey(), "true");
        // No "arguments.txt" means the transfer program was never started in a QV mode.
        EXPECT_FALSE(std::filesystem::exists(folder / "arguments.txt")) << verb;
        EXPECT_EQ(folder.read("DRAVIK.$$$"), std::string(13312, 'i'));
        EXPECT_TRUE(std::filesystem::exists(folder / "Image.cnv"));
        EXPECT_TRUE(std::filesystem::exists(folder / "Image.wrk"));
        // sendBusy stays true in the QV modes because no program was run that could clear it.
        EXPECT_TRUE(state.sendBusy);
        std::filesystem::remove(folder / "arguments.txt");
    }
}

TEST_F(Send, AProgramThatCannotStartIsReported)
{
    auto state = initialState(folder.path(), "ChildSendUncnd");
    // transferProgramIn points at "dravik" in the folder, which is not there, so posix_spawn
    // fails.
    auto report = sendConvertedImage(state, transferProgramIn(folder.path()));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->end, SendEnd::StartFailed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Shell regist NG!");
    EXPECT_EQ(boxes.boxes[0].title, "Can't start Exe");
    // 17 is the style value that sendConvertedImage passes, OkCancel with IconStop.
    EXPECT_EQ(boxes.boxes[0].style, 17u);
    EXPECT_FALSE(state.sendBusy);
    EXPECT_TRUE(std::filesystem::exists(folder / "Image.cnv")); // the work files stay
}

TEST_F(Send, AMissingMemoryImageIsAnError)
{
    // removeIfPresent deletes the old hand-over file before the copy from the missing image fails,
    // which is why it is gone afterwards.
    std::filesystem::remove(folder / "Image.cnv");
    auto program = writeProgram(folder, "dravik", RecordingProgram);
    auto state = initialState(folder.path(), "");
    EXPECT_FALSE(sendConvertedImage(state, program).ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "arguments.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "DRAVIK.$$$")); // the stale hand-over file is gone
    EXPECT_FALSE(state.sendBusy);
}

TEST_F(Send, SavingCopiesTheImageOverTheTarget)
{
    folder.write("saved.fd", "old");
    auto state = initialState(folder.path(), "");
    ASSERT_TRUE(saveConvertedImage(state, folder / "saved.fd").ok());
    EXPECT_EQ(folder.read("saved.fd"), std::string(13312, 'i'));
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.wrk"));
}

TEST_F(Send, ACopyThatDoesNotFitKeepsTheOldFile)
{
    // Room for the small old files, not for the 13,312-byte image.
    folder.write("saved.fd", "old");
    auto state = initialState(folder.path(), "");
    {
        // FileSizeLimit caps the size of any file written, at 4096 bytes here. The assertion makes
        // sure the limit really took effect, so the failures below come from it.
        ecr_testing::FileSizeLimit fullDisk(4096);
        ASSERT_TRUE(fullDisk.active());
        auto saved = saveConvertedImage(state, folder / "saved.fd");
        EXPECT_FALSE(saved.ok());
        // The hand-over copy is also checked against the limit, and its old content must survive
        // as well.
        auto handedOver = copyToWorkFile(folder / "Image.cnv", folder / "DRAVIK.$$$");
        EXPECT_FALSE(handedOver.ok());
    }
    EXPECT_EQ(folder.read("saved.fd"), "old");
    EXPECT_EQ(folder.read("DRAVIK.$$$"), "stale");
    EXPECT_EQ(folder.read("Image.cnv"), std::string(13312, 'i')); // kept for another try
    // Listing the folder shows that the failed copies left no partial or temporary file behind.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"DRAVIK.$$$", "Image.cnv", "Image.wrk", "glimmet.ini", "saved.fd"}));
}

// The whole hand-over with our transfer program: it takes the image, and
// the job's clean-up removes what it left behind.
TEST_F(Send, WithTheSuitesTransferProgram)
{
    // The test is skipped unless ECR_PROGRAM_FOLDER holds a built "dravik".
    const char* programs = std::getenv("ECR_PROGRAM_FOLDER");
    if (programs == nullptr || !std::filesystem::exists(std::filesystem::path(programs) / "dravik"))
        GTEST_SKIP() << "the transfer program is not built";
    std::filesystem::copy_file(std::filesystem::path(programs) / "dravik", folder / "dravik");
    // 4680 pattern bytes fill 73 full data records of 64 bytes and one record holding 8 bytes.
    const auto image = testing::buildMemoryImage(testing::patternBytes(4680));
    testing::writeBytes(folder / "Image.cnv", image);

    auto state = initialState(folder.path(), "ChildSendUncnd");
    auto report = sendConvertedImage(state, transferProgramIn(folder.path()));
    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(report->transfer.succeeded()) << folder.read("dravik.log");
    // The transfer program stores what it received as "outbox/logo-0001.cnv", and that file must
    // equal the image byte for byte.
    EXPECT_EQ(testing::readBytes(folder / "outbox" / "logo-0001.cnv"), image);
    // The program leaves numbered temp files behind, and deleteTransferTempFiles must remove them
    // below.
    ASSERT_TRUE(std::filesystem::exists(folder / "DRAVIK.$02"));

    ASSERT_TRUE(deleteTransferTempFiles(folder.path()).ok());
    for (const char* name : {"DRAVIK.$$$", "DRAVIK.$01", "DRAVIK.$02", "Image.cnv", "Image.wrk"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
}

TEST(RunProgram, RefusesARelativePath)
{
    // A relative path is refused before anything is spawned.
    EXPECT_FALSE(runProgramAndWait("dravik", {"T"}).ok());
}

} // namespace
} // namespace logo_preparation
