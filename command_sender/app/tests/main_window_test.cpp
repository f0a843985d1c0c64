/*
 * Drives a started main window through its menu commands against the fake library and the
 * program's own settings file. Each test checks texts, the document on disk, the temporary file
 * handed to the library, message boxes and the recorded library calls. fileCommand picks a File
 * menu entry by its position. Scripted codes in library.returnCodes are used in order, and started
 * uses the first of them for the table load. Message boxes are answered from boxes.answers, and
 * before the first activation messages go only to error.txt.
 */
#include "command_sender/app/main_window.h"

#include <QMenu>
#include <QPointer>

#include "command_sender/app/dialer_window.h"

#include "command_sender/app/tests/main_window_fixture.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "testing/file_dialog_typing.h"

namespace command_sender::app {
namespace {

using ecr_testing::typeIntoFileDialog;
using testing::MainWindowTest;

// The caption, menu titles and entries come from the settings file; the doubled & in an entry's
// text shows one literal ampersand. InitQV(0) is among the calls made during start-up.
TEST_F(MainWindowTest, TextsFromTheSettingsFileAndTheUntitledCaption)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    EXPECT_EQ(window->windowTitle(), "PARVANE - Untitled");
    EXPECT_EQ(window->menu(0)->title(), "File(&F)");
    EXPECT_EQ(window->menuItem(0, 5)->text(), "Open&&Comm(&B)");
    EXPECT_EQ(window->menuItem(3, 0)->text(), "About Parvane(&A)");
    EXPECT_TRUE(window->menu(2)->isEnabled());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "InitQV(0)"), calls.end());
}

TEST_F(MainWindowTest, DialMenuFlagDisablesTheMenu)
{
    // Changing the Dial title's flag from 1 to 10 keeps the title but disables the menu; the
    // replaced span is the 16 characters of the old entry.
    std::string ini = this->ini();
    ini.replace(ini.find("Title=Dial(&D),1"), 16, "Title=Dial(&D),10");
    writeIni(ini);
    auto window = started();
    EXPECT_EQ(window->menu(2)->title(), "Dial(&D)");
    EXPECT_FALSE(window->menu(2)->isEnabled());
}

TEST_F(MainWindowTest, TypingMarksChangedSaveAsWritesAndOpenReads)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    window->editor().setFocus();
    QTest::keyClicks(&window->editor(), "000001,1,1,0,x");
    QTest::keyClick(&window->editor(), Qt::Key_Return);
    QTest::keyClicks(&window->editor(), "/FF/");
    EXPECT_TRUE(window->state().Dirty);

    // Return in the editor is saved as CRLF and nothing follows the last line, so the file holds
    // exactly the typed text.
    const auto saved = (folder / "job.cmd").string();
    answerDialogs(saved);
    window->fileCommand(3); // Save As
    EXPECT_EQ(folder.read("job.cmd"), "000001,1,1,0,x\r\n/FF/");
    EXPECT_FALSE(window->state().Dirty);
    EXPECT_EQ(window->windowTitle(), "PARVANE - job.cmd");

    answerDialogs(folder.write("other.cmd", "A\r\nB").string());
    window->fileCommand(0); // Open
    // Opening turns the file's CRLF back into single line feeds in the editor.
    EXPECT_EQ(window->editor().toPlainText(), "A\nB");
    EXPECT_FALSE(window->state().Dirty);
    EXPECT_EQ(window->windowTitle(), "PARVANE - other.cmd");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowTest, OpenInTheRealDialogNamesANewFileAfterTheCreatePrompt)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    answerDialogs(folder.write("old.cmd", "A\r\nB").string());
    window->fileCommand(0);
    ASSERT_EQ(window->editor().toPlainText(), "A\nB");

    // With the sink cleared, the next Open shows the real file dialog, which typeIntoFileDialog
    // fills in.
    platform::setFileDialogSink({}); // from here on the dialog a user sees
    const std::string fresh = (folder / "fresh.cmd").string();
    const std::string nowhere = (folder / "no-such-folder" / "x.cmd").string();

    // A name in a missing folder is refused, and so is a new name whose
    // create prompt is declined; cancelling then opens nothing.
    boxes.answers = {platform::id::Ok, platform::id::No};
    std::vector<bool> stayedOpen;
    // Both names are typed in turn; stayedOpen gets one entry per name, true when the dialog
    // refused that name and stayed up.
    typeIntoFileDialog({"no-such-folder/x.cmd", "fresh.cmd"}, stayedOpen); // in the last file's folder
    window->fileCommand(0);
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, nowhere + "\nThe folder does not exist.\nCheck the path and try again.");
    EXPECT_EQ(boxes.boxes[0].style & platform::mb::ButtonMask, platform::mb::Ok);
    EXPECT_EQ(boxes.boxes[1].text, fresh + "\nThis file does not exist.\nDo you want to create it?");
    EXPECT_EQ(boxes.boxes[1].style & platform::mb::ButtonMask, platform::mb::YesNo);
    // With both names refused and the dialog then cancelled, the old document, caption and path
    // all stay.
    EXPECT_EQ(window->editor().toPlainText(), "A\nB");
    EXPECT_EQ(window->windowTitle(), "PARVANE - old.cmd");
    EXPECT_EQ(sys.DocumentPath, (folder / "old.cmd").string());

    // Yes takes the new name: an empty, unchanged document that only a Save
    // creates on disk.
    boxes.boxes.clear();
    boxes.answers = {platform::id::Yes};
    stayedOpen.clear();
    typeIntoFileDialog({"fresh.cmd"}, stayedOpen);
    window->fileCommand(0);
    EXPECT_EQ(stayedOpen, std::vector<bool>{false});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, fresh + "\nThis file does not exist.\nDo you want to create it?");
    EXPECT_EQ(window->editor().toPlainText(), "");
    EXPECT_EQ(window->windowTitle(), "PARVANE - fresh.cmd");
    EXPECT_EQ(sys.DocumentPath, fresh);
    EXPECT_FALSE(window->state().Dirty);
    // The new name is only taken over; no file is written until the Save below.
    EXPECT_FALSE(std::filesystem::exists(fresh));

    window->editor().setFocus();
    QTest::keyClicks(&window->editor(), "/FF/");
    window->fileCommand(2); // Save
    EXPECT_EQ(folder.read("fresh.cmd"), "/FF/");
    EXPECT_EQ(window->windowTitle(), "PARVANE - fresh.cmd");
}

TEST_F(MainWindowTest, CloseWithChangesAsksAndCancelKeepsTheText)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    QTest::keyClicks(&window->editor(), "text");
    // Cancel on the save question leaves the document as it was.
    boxes.answers.push_back(platform::id::Cancel);
    window->fileCommand(1); // Close
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 104");
    EXPECT_EQ(boxes.boxes[0].title, "PARVANE - Untitled");
    EXPECT_EQ(window->editor().toPlainText(), "text");

    // No discards the text so Exit goes ahead, and EndQV is the last library call.
    boxes.answers.push_back(platform::id::No);
    window->fileCommand(9); // Exit
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(calls.back(), "EndQV");
}

TEST_F(MainWindowTest, CommunicationSendsTheTextThroughTheStatusWindow)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    window->editor().setPlainText("000123,1,1,0,run.log\n/FF-00/");
    // The status window's run uses the two scripted codes, -1 and then 0.
    library.returnCodes = {-1, 0};
    window->fileCommand(4); // Communication
    // The editor's line feeds become CRLF in the temporary file, which is handed over with 0 as
    // its second argument.
    EXPECT_EQ(temp(), "000123,1,1,0,run.log\r\n/FF-00/");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 151");
    EXPECT_EQ(boxes.boxes[0].title, "Communication Status");
    const std::string handOver = "SetCmdfnmShm(" + sys.commandTempFile.string() + ",0)";
    EXPECT_NE(std::find(calls.begin(), calls.end(), handOver), calls.end());
}

TEST_F(MainWindowTest, FailedTransferShowsItsResultAndBlankTextIsNotSent)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    // Text that is only spaces is refused with message 111 before anything is sent.
    window->editor().setPlainText("   ");
    window->fileCommand(4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 111");

    window->editor().setPlainText("000123,1,1,0,run.log\n/FF-00/");
    // A return code of 101 from the transfer shows message 108.
    library.returnCodes = {101};
    window->fileCommand(4);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "message 108");
}

TEST_F(MainWindowTest, SwitchOffJobRunsOutOfSightAndDialOnOpensTheDialPad)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    library.returnCodes = {0};
    // ZR Off needs no text of its own: its file starts with terminal 000000, holds the line
    // /30-00/ and ends with message 151.
    window->fileCommand(8); // ZR Off
    EXPECT_EQ(temp().substr(0, 7), "000000,");
    EXPECT_NE(temp().find("\r\n/30-00/\r\n"), std::string::npos);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 151");

    window->editor().setPlainText("000123,1,1,0,run.log");
    bool dialPadShown = false;
    // Set up before dialCommand, which blocks while the modal dial pad is up.
    testing::whenModal<DialerWindow>([&](DialerWindow& dialer) {
        dialPadShown = true;
        dialer.reject();
    });
    window->dialCommand(0); // Dial ON
    EXPECT_TRUE(dialPadShown);
    // Dial ON writes the editor's text to the temporary file as it stands, with no line end added,
    // and names that file as the command file.
    EXPECT_EQ(sys.CommandFilePath, sys.commandTempFile.string());
    EXPECT_EQ(temp(), "000123,1,1,0,run.log");
}

#ifdef PARVANE_WITH_WIZARD
TEST_F(MainWindowTest, WizardClosedFromItsTitleBarIsACancelThatKeepsTheTextUnsaved)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    window->editor().setPlainText("kept");
    // openWizard answers No to the unsaved-text question, so the text stays unsaved and the main
    // window is disabled while the wizard is up.
    QPointer<QWidget> wizard = openWizard(*window);
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(window->isEnabled());
    // Every activation writes TextConv=0: a mark that the one after the
    // wizard, which would take over its result, has run.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Parvane Etc", "TextConv", "mark"));
    // Closing from the title bar counts as a cancel; the test waits until the following activation
    // rewrites TextConv before it checks anything.
    wizard->close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return platform::readProfileString(sys.IniFilePath, "Parvane Etc", "TextConv") == "0"; }, 5000));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->editor().toPlainText(), "kept");
    EXPECT_TRUE(window->state().Dirty) << "the text was never saved";

    const auto asked = boxes.boxes.size();
    boxes.answers.push_back(platform::id::Cancel);
    window->fileCommand(1); // Close asks before it drops the text
    EXPECT_EQ(boxes.boxes.size(), asked + 1);
    EXPECT_EQ(window->editor().toPlainText(), "kept");
}

TEST_F(MainWindowTest, ClosingTheMainWindowClosesAnOpenWizardFirstAsACancel)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    window->editor().setPlainText("kept");
    QPointer<QWidget> wizard = openWizard(*window);
    ASSERT_TRUE(wizard);

    const auto asked = boxes.boxes.size();
    boxes.answers.push_back(platform::id::Cancel); // the save question: stay
    // Closing the main window first closes the wizard, then asks about the unsaved text, and
    // Cancel keeps the main window open and enabled.
    window->close();
    EXPECT_FALSE(wizard && wizard->isVisible()) << "no wizard left without its main window";
    EXPECT_EQ(boxes.boxes.size(), asked + 1) << "the unsaved text is asked about";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->editor().toPlainText(), "kept");
}
#else
TEST_F(MainWindowTest, WithoutTheWizardItsMenuEntryIsHidden)
{
    auto window = started();
    // menuItem(0, 6) is the entry that openWizard triggers through fileCommand(6).
    EXPECT_FALSE(window->menuItem(0, 6)->isVisible());
}
#endif

TEST_F(MainWindowTest, QuietBatchRunSendsTheFileAndEnds)
{
    const std::string job = commandFile("batch.cmd");
    library.returnCodes = {0, -1, 0}; // table load, then the run
    // /F with a command file starts a quiet run: the file is sent as it is, no message box appears
    // and the window closes by itself.
    MainWindow window(context, {"/F", job});
    ASSERT_EQ(window.load(), LoadOutcome::Ready);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    // The run's result goes only to error.txt, as 151 followed by CRLF.
    EXPECT_EQ(folder.read("error.txt"), "151\r\n");
    EXPECT_TRUE(boxes.boxes.empty());
    // The file's CRLF endings show as line feeds, the trailing one included.
    EXPECT_EQ(window.editor().toPlainText(), "000123,1,1,0,run.log\n/FF-00/\n");
    // The job file itself is handed over, not a temporary copy, with 0 as the mode.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetCmdfnmShm(" + job + ",0)"), calls.end());
    EXPECT_EQ(calls.back(), "EndQV");
}

TEST_F(MainWindowTest, LibraryThatFailsToStartClosesTheProgram)
{
    // A start result of 5 from the library ends loading with Closed, and message 108 is written to
    // error.txt.
    library.initResult = 5;
    MainWindow window(context, {});
    EXPECT_EQ(window.load(), LoadOutcome::Closed);
    // Before the first activation messages only go to "error.txt".
    EXPECT_EQ(folder.read("error.txt"), "108\r\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowTest, TablesStillLoadingEndTheProgramWithMessage109)
{
    // Only one code is scripted: the table load answers -1, and once the window is shown it closes
    // itself with 109 written to error.txt.
    library.returnCodes = {-1};
    MainWindow window(context, {});
    ASSERT_EQ(window.load(), LoadOutcome::Ready);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(folder.read("error.txt"), "109\r\n");
}

} // namespace
} // namespace command_sender::app
