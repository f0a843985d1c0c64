/*
 * Drives whole jobs through the program's main window with AppTest. OK starts a job, the scripted
 * answers choose the buttons of the confirm and preview windows, and the scripted file names
 * answer the open and save dialogs. Each test then checks the windows shown, the dialog requests,
 * the call the fake library received, the files left in the program folder and the message boxes.
 * For runs started with arguments, it also checks the result key and the exit status. The default
 * operation sends the logo to the transfer program, while index 1 of the operation list converts
 * it and saves a data file.
 */
#include <QComboBox>
#include <QPushButton>

#include "app_fixture.h"
#include "platform/profile.h"
#include "testing/file_dialog_driver.h"

namespace logo_preparation::testing {
namespace {

namespace fs = std::filesystem;

using JobTest = AppTest;

TEST_F(JobTest, SendConvertsShowsTheDutyAndHandsTheLogoToTheTransferProgram)
{
    // A real transfer program from the build, so the hand-over file ends up in folder/outbox.
    installTransferProgram();
    // Leftover numbered transfer files: after the send, $01 and $02 are expected gone and $04
    // kept.
    folder.write("DRAVIK.$01", "stale");
    folder.write("DRAVIK.$02", "stale");
    folder.write("DRAVIK.$04", "left");
    auto program = start("");
    ASSERT_TRUE(program);
    // Continue on the confirm, then Send on the preview.
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "confirm");
    EXPECT_EQ(shown[0].title, "Send logo");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    EXPECT_EQ(shown[1].kind, "preview");
    EXPECT_EQ(shown[1].title, "LOGO Image");
    // The scripted 12.5 after the "Duty " text, with no warning below the limit.
    EXPECT_EQ(shown[1].dutyLine, "Duty 12.5%");
    EXPECT_EQ(shown[1].warningLine, "");
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Send", "Cancel"}));
    ASSERT_EQ(fileDialogs.size(), 1u);
    // For a plain send, the open dialog starts in the program folder.
    EXPECT_EQ(fileDialogs[0].initialFolder, folder.path().string());
    EXPECT_EQ(FakeSarvix_LastCall()->logoSelector, 1);
    EXPECT_EQ(std::string(FakeSarvix_LastCall()->picture), (folder / "picture.bmp").string());

    // The transfer program took the hand-over file into its outbox.
    ASSERT_TRUE(fs::exists(folder / "outbox"));
    // Exactly one file was handed over.
    ASSERT_EQ(std::distance(fs::directory_iterator(folder / "outbox"), fs::directory_iterator{}), 1);
    auto sent = readBytes(fs::directory_iterator(folder / "outbox")->path());
    EXPECT_EQ(sent, image);
    // A successful send removes the memory image, the work image, the preview bitmap and the
    // hand-over file.
    for (const char* gone : {"DRAVIK.$$$", "DRAVIK.$01", "DRAVIK.$02", "Image.cnv", "Image.wrk", "xch_work.bmp"})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    EXPECT_TRUE(fs::exists(folder / "DRAVIK.$04"));
    EXPECT_FALSE(program->state.sendBusy);
    EXPECT_TRUE(program->window->okButton()->isEnabled());
    // The program writes parvane=false, though the settings file started with no such key.
    EXPECT_EQ(resultKey(), "false");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JobTest, DecliningTheConfirmShowsTheNoticeAndEndsTheJob)
{
    auto program = start("");
    ASSERT_TRUE(program);
    // Second declines the confirm; First then closes the notice, whose only visible button is OK.
    answers = {Answer::Second, Answer::First};
    program->window->operationList()->setCurrentIndex(1);
    program->window->okClick();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Convert logo");
    EXPECT_EQ(shown[1].kind, "confirm");
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"OK"}));
    // Declining ends the job before any file dialog opens.
    EXPECT_TRUE(fileDialogs.empty());
}

TEST_F(JobTest, ConvertSavesTheMemoryImageAsADataFile)
{
    folder.write("old.fd", "old");
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->operationList()->setCurrentIndex(1);
    answers = {Answer::First, Answer::First};
    // The picture to open, then an existing data file to replace.
    fileAnswers = {(folder / "picture.pcx").string(), (folder / "old.fd").string()};
    program->window->okClick();

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Save", "Cancel"}));
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[0].title, "Open picture");
    EXPECT_EQ(fileDialogs[1].title, "Save as");
    EXPECT_EQ(fileDialogs[1].kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(fileDialogs[1].filter, "ECRdata(*.fd)|*.fd|All(*.*)|*.*");
    EXPECT_EQ(fileDialogs[1].fileName, "*.fd");
    // The old file now holds exactly the memory image, and both work images are gone.
    EXPECT_EQ(readBytes(folder / "old.fd"), image);
    EXPECT_FALSE(fs::exists(folder / "Image.cnv"));
    EXPECT_FALSE(fs::exists(folder / "Image.wrk"));
}

// Through the real dialogs: the save dialog's own "*.fd", and any other
// name with a wildcard, lists what matches it and writes nothing; the name
// typed then is the data file. The open dialog offers only pictures the
// library takes.
TEST_F(JobTest, ThePatternInTheSaveDialogFiltersTheListAndIsNeverAFileName)
{
    // An empty sink lets the real QFileDialog appear, driven by whenFileDialogShows as each dialog
    // shows.
    platform::setFileDialogSink({});
    folder.write("picture.bmp", "a picture");
    folder.write("mixed.Bmp", "a picture the library refuses");
    folder.write("old.fd", "old");
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->operationList()->setCurrentIndex(1);
    answers = {Answer::First, Answer::First};
    using ecr_testing::listedNames;
    QStringList offered, listedByPattern;
    ecr_testing::whenFileDialogShows("Open picture", [&](QFileDialog& dialog) {
        // The list fills after the dialog shows, so the test waits for the picture to appear in
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog).contains("picture.bmp"); }));
        offered = listedNames(dialog);
        ecr_testing::typeNameAndEnter(dialog, "picture.bmp");
        ecr_testing::whenFileDialogShows("Save as", [&](QFileDialog& save) {
            ASSERT_EQ(ecr_testing::nameBox(save)->text(), "*.fd");
            // Return on the dialog's own *.fd must leave the dialog open and write nothing.
            QTest::keyClick(ecr_testing::nameBox(save), Qt::Key_Return);
            ASSERT_TRUE(save.isVisible());
            // Al* matches only Alpha.ini among glimmet.ini, Mes_Text.ini, Alpha.ini, picture.bmp,
            // mixed.Bmp and old.fd, and the dialog stays open.
            ecr_testing::typeNameAndEnter(save, "Al*");
            ASSERT_TRUE(save.isVisible());
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(save) == QStringList{"Alpha.ini"}; }));
            listedByPattern = listedNames(save);
            // A name typed without an extension is saved as logo.fd.
            ecr_testing::typeNameAndEnter(save, "logo");
        });
    });
    program->window->okClick();

    // mixed.Bmp is left out though the folder holds it, so only picture.bmp is offered.
    EXPECT_EQ(offered, QStringList{"picture.bmp"});
    EXPECT_EQ(listedByPattern, QStringList{"Alpha.ini"});
    EXPECT_EQ(std::string(FakeSarvix_LastCall()->picture), (folder / "picture.bmp").string());
    // The dialog must not have made any file whose name holds * or ?.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find_first_of("*?"), std::string::npos) << entry.path();
    ASSERT_TRUE(fs::exists(folder / "logo.fd"));
    EXPECT_EQ(readBytes(folder / "logo.fd"), image);
    EXPECT_EQ(program->state.jobEnd, JobEnd::Done);
}

TEST_F(JobTest, ADutyOverTheLimitWarnsAndRefusesToSend)
{
    installTransferProgram();
    // 45.25 is over Alpha's limit of 30.0.
    scriptImage(45.25f, 0);
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Duty Warning");
    // Each box line ends in \r. The first joins mes4 "High ", then "[", mes5 "Duty " and 45.25%,
    // then "]". The second is mes6 "Limit " with 30% from 30.0, and the third is mes7.
    EXPECT_EQ(boxes.boxes[0].text, "High [Duty 45.25%]\rLimit 30%\rFewer dots\r");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].warningLine, "Too black");
    // Send is disabled in the preview, and nothing reaches the outbox.
    EXPECT_FALSE(shown[1].acceptEnabled);
    EXPECT_FALSE(fs::exists(folder / "outbox"));
    EXPECT_TRUE(program->window->okButton()->isEnabled());
}

TEST_F(JobTest, APeakLineAloneAlsoRefuses)
{
    scriptImage(10.0f, 7);
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Only mes8 and mes9 appear, with no duty lines.
    EXPECT_EQ(boxes.boxes[0].text, "Peak line\rSpread it\r");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].acceptEnabled);
}

TEST_F(JobTest, ADutyAbove100PercentIsShownAndRefusedAFailureClosesAtOnce)
{
    // A complete memory image with a result above 100: a duty, shown with the warning.
    scriptImage(169.41176f, 0);
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "black.bmp").string()};
    program->window->okClick();
    ASSERT_EQ(shown.size(), 2u);
    // The duty line shows six significant digits, so 169.41176 reads 169.412.
    EXPECT_EQ(shown[1].dutyLine, "Duty 169.412%");
    EXPECT_FALSE(shown[1].acceptEnabled);

    // No image written: a failure code, the preview never appears.
    shown.clear();
    // With no image and no size, the fake writes no memory image for this call.
    FakeSarvix_Script(103.0f, 0, nullptr, 0);
    answers = {Answer::First};
    fileAnswers = {(folder / "broken.bmp").string()};
    program->window->okClick();
    // Only the confirm is shown, and the same program stays usable for another job.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "confirm");
    EXPECT_TRUE(program->window->okButton()->isEnabled());
}

TEST_F(JobTest, CancelInTheOpenDialogEndsTheJob)
{
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First};
    // An empty answer cancels the open dialog.
    fileAnswers = {""};
    // PARVANE.$$$, written before the job, is expected to be removed even though the job is
    // cancelled.
    folder.write("PARVANE.$$$", "x");
    program->window->okClick();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "PARVANE.$$$"));
}

TEST_F(JobTest, UnattendedSendRunsTheTransferProgramAndLeavesTheKeyFalse)
{
    installTransferProgram();
    // ChildSendUncnd runs the job from runOrShow without a main window.
    auto program = start("ChildSendUncnd");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    EXPECT_TRUE(runOrShow(*program));
    EXPECT_FALSE(program->window);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(fs::exists(folder / "outbox"));
    EXPECT_EQ(resultKey(), "false");
    // A successful unattended send gives exit status 0.
    EXPECT_EQ(unattendedExitStatus(*program), 0);
}

TEST_F(JobTest, AFailedSendIsToldAndKeepsTheConvertedLogo)
{
    struct Case {
        const char* script;
        const char* told;
    } cases[] = {{"#!/bin/sh\necho 'refused: test' >> \"$(dirname \"$0\")/dravik.log\"\nexit 1\n", "exited with status 1"},
                 {"#!/bin/sh\nkill -TERM $$\n", "was ended by signal 15"}};
    for (const auto& c : cases) {
        transferProgram = folder.write("failing-transfer", c.script);
        fs::permissions(transferProgram, fs::perms::owner_all);
        // The key starts as true so the test can see the failure set it to false.
        ASSERT_TRUE(platform::writeProfileString(folder / "glimmet.ini", "RESULT", "parvane", "true").ok());
        boxes.boxes.clear();
        shown.clear();
        auto program = start("ChildSendUncnd");
        ASSERT_TRUE(program);
        answers = {Answer::First, Answer::First};
        fileAnswers = {(folder / "picture.bmp").string()};
        EXPECT_TRUE(runOrShow(*program));

        ASSERT_EQ(shown.size(), 2u) << c.told;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.told;
        EXPECT_NE(boxes.boxes[0].text.find(c.told), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find((folder / "dravik.log").string()), std::string::npos);
        // The icon bits of the style must be the stop icon.
        EXPECT_EQ(boxes.boxes[0].style & 0xF0u, platform::mb::IconStop);
        // The converted logo stays for another try, while the hand-over file is gone.
        EXPECT_EQ(readBytes(folder / "Image.cnv"), image) << c.told;
        EXPECT_FALSE(fs::exists(folder / "DRAVIK.$$$"));
        EXPECT_EQ(resultKey(), "false");
        EXPECT_EQ(program->state.jobEnd, JobEnd::Failed);
        EXPECT_EQ(unattendedExitStatus(*program), 1);
    }
}

TEST_F(JobTest, UnattendedQvRunSendsTheNewestLogoAndReportsThroughTheResultKey)
{
    folder.write("logo/0001.bmp", "old");
    folder.write("logo/0002.bmp", "new");
    // 0001.bmp is made an hour older, so 0002.bmp is the newest.
    fs::last_write_time(folder / "logo/0001.bmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
    auto program = start("ChildSendUncndQVbyDF");
    ASSERT_TRUE(program);
    answers = {Answer::First};
    EXPECT_TRUE(runOrShow(*program));
    // This mode shows no confirm and no file dialog and takes the newest logo.
    ASSERT_EQ(shown.size(), 1u); // no confirm in this mode
    EXPECT_EQ(shown[0].kind, "preview");
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_EQ(std::string(FakeSarvix_LastCall()->picture), (folder / "logo/0002.bmp").string());
    // Here success sets the key to true, and Image.cnv and Image.wrk remain.
    EXPECT_EQ(resultKey(), "true");
    EXPECT_EQ(readBytes(folder / "Image.cnv"), image);
    EXPECT_TRUE(fs::exists(folder / "Image.wrk"));
    EXPECT_FALSE(fs::exists(folder / "DRAVIK.$$$"));
}

TEST_F(JobTest, UnattendedQvRunsThatEndEarlyLeaveTheKeyFalse)
{
    // No logo at all, then a rejected preview.
    auto empty = start("ChildSendUncndQVbyDF");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(runOrShow(*empty));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(resultKey(), "false");
    EXPECT_EQ(unattendedExitStatus(*empty), 1);
    // The first program ends before the second starts under the same instance name.
    empty.reset();

    auto program = start("ChildSendUncndQV");
    ASSERT_TRUE(program);
    // Continue on the confirm, then Cancel on the preview.
    answers = {Answer::First, Answer::Second};
    fileAnswers = {(folder / "logo/a.bmp").string()};
    EXPECT_TRUE(runOrShow(*program));
    ASSERT_EQ(fileDialogs.size(), 1u);
    // In this mode the open dialog starts in the logo subfolder.
    EXPECT_EQ(fileDialogs[0].initialFolder, (folder / "logo").string());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(resultKey(), "false");
}

} // namespace
} // namespace logo_preparation::testing

namespace logo_preparation::testing {
namespace {

TEST_F(JobTest, AWorkFileThatCannotBeWrittenIsToldAndThePreviewStillShows)
{
    // A non-empty directory stands at Image.wrk, so it can be neither written as a file nor simply
    // removed.
    std::filesystem::create_directories(folder / "Image.wrk" / "blocked");
    auto program = start("");
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::Second};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, "preview");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The one box names the work file that could not be written.
    EXPECT_NE(boxes.boxes[0].text.find("Image.wrk"), std::string::npos);
}

} // namespace
} // namespace logo_preparation::testing
