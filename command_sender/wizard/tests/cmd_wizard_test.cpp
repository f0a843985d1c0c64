// The wizard window walked offscreen over the program folder's own sample
// screens, as a user would click through them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "command_sender/core/text_file.h"
#include "command_sender/wizard/command_wizard.h"
#include "platform/message_box_recorder.h"
#include "platform/profile.h"
#include "platform/qt/file_dialog.h"
#include "testing/file_contents.h"
#include "testing/file_dialog_typing.h"
#include "testing/temp_folder.h"
#include "testing/window_input.h"

namespace command_sender {
namespace {

using ecr_testing::readWholeFile;

// The fixture copies the program folder's sample Parvane.ini, message file and wizard picture into
// a fresh temporary folder for each test, so a test may rewrite the settings freely. It answers
// file dialogs from a queue and records every host callback as a tagged string, in order, in
// calls.
class CmdWizardTest : public ::testing::Test {
protected:
    CmdWizardTest()
    {
        // ECR_PROGRAM_FOLDER must name the folder that holds the sample files; every test reads
        // them from there.
        const std::filesystem::path program = std::getenv("ECR_PROGRAM_FOLDER");
        for (const char* name : {"Parvane.ini", "msgdat/message.dat", "imagedat/wizard.bmp"})
            folder.write(name, readWholeFile(program / name));
        // The command file path handed to makeSysSub lies in run/, so that folder is made before
        // the wizard writes cmd.tmp there.
        std::filesystem::create_directories(folder / "run");
        sys = makeSysSub(folder.path(), folder / "run" / "cmd.tmp");
        // Messages are switched on so the tests can count the boxes the recorder catches; ExeTitle
        // shows up in the caption after a save, as "Parvane - NEW.CMD".
        sys.ShowMessages = true;
        sys.ExeTitle = "Parvane";
        sys.CommandFilterText = "cmd|*.cmd";
        // Each dialog is answered with the next queued path, which is then removed; once the queue
        // is empty the dialog counts as cancelled. Every request is kept in dialogs, so a test can
        // check the suggested file name.
        previousSink = platform::setFileDialogSink([this](const platform::FileDialogRequest& request) {
            dialogs.push_back(request);
            platform::FileDialogResult result;
            if (!answers.empty()) {
                result.accepted = true;
                result.path = answers.front();
                answers.erase(answers.begin());
            }
            return result;
        });
        // One vector for all four callbacks keeps their order checkable; send records the command
        // file path as it stands at the moment of the call.
        host.setEditorText = [this](const std::string& text) { calls.push_back("editor:" + text); };
        host.sendCommandFile = [this] { calls.push_back("send:" + sys.CommandFilePath); };
        host.setMainCaption = [this](const std::string& caption) { calls.push_back("caption:" + caption); };
        host.closed = [this] { calls.push_back("closed"); };
    }
    ~CmdWizardTest() override
    {
        // The QPointer is null if the window has already deleted itself, and deleting null does
        // nothing, so this holds after any test.
        delete wizard.data();
        platform::setFileDialogSink(std::move(previousSink));
    }

    // With no parent no destroyed-signal link is made; the test holds the window only through the
    // QPointer.
    void open() { wizard = openCommandWizard(sys, nullptr, host); }

    template <typename T>
    T* find(const char* name)
    {
        // EXPECT rather than ASSERT, because a fatal gtest assertion only compiles in a function
        // returning void.
        auto* widget = wizard->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The digit in a button's name is its page: 1 for text boxes, 2 for the list, 3 for options,
    // as with frmWiz1 to frmWiz3.
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // Screen 000 -> "Switch off" on the list -> the terminal number screen.
    void toTerminalScreen()
    {
        open();
        click("cmdNext3");
        auto* list = find<QListWidget>("lstWiz2");
        // A failed ASSERT here only leaves this helper; the calling test carries on and fails at
        // its own checks.
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 4);
        // Row 3 of the four is "Switch off", which leads to the terminal number screen.
        list->setCurrentRow(3);
        click("cmdNext2");
        ASSERT_TRUE(find<QLineEdit>("txtWiz1_0")->isVisible());
    }

    ecr_testing::TempFolder folder;
    SysSub sys;
    platform::MessageBoxRecorder boxes;
    platform::FileDialogSink previousSink;
    std::vector<platform::FileDialogRequest> dialogs;
    std::vector<std::string> answers;
    std::vector<std::string> calls;
    WizardHost host;
    // QPointer clears itself when the window deletes itself, which lets a test check that the
    // window has gone.
    QPointer<QWidget> wizard;
};

TEST_F(CmdWizardTest, OpensOnTheWelcomePageWithReturnDisabled)
{
    open();
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->windowTitle(), "Command Wizard");
    EXPECT_TRUE(find<QWidget>("frmWiz3")->isVisible());
    EXPECT_FALSE(find<QWidget>("frmWiz1")->isVisible());
    // On the first screen there is nothing to go back to, so Return starts disabled.
    EXPECT_FALSE(find<QPushButton>("cmdBack3")->isEnabled());
    EXPECT_EQ(find<QLabel>("lblMsg3_0")->text(), "Welcome to the command wizard.");
    EXPECT_FALSE(find<QLabel>("imgWiz")->pixmap().isNull());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CmdWizardTest, WalksTheSampleScreensToACommandLineAndSendsIt)
{
    toTerminalScreen();
    auto* box = find<QLineEdit>("txtWiz1_0");
    // The sample terminal number 1 is shown padded to the box length of six.
    EXPECT_EQ(box->text(), "000001");
    box->clear();
    // The keys go to whatever has the focus in the active window, so the box is focused and the
    // test waits until it really has the focus.
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
    // Typed as the window system delivers keys: the box's filter sees them.
    ecr_testing::typeInWindow(*wizard, "4x2"); // the letter is refused
    EXPECT_EQ(box->text(), "42");
    click("cmdNext1");
    EXPECT_EQ(find<QLabel>("lblWizard_0")->text(), "Switch off");
    // The trail shows the padded number in brackets, with a trailing space.
    EXPECT_EQ(find<QLabel>("lblWizard_1")->text(), "Terminal No. [000042] ");
    // Option 0 is the send choice and is checked by default; option 1 saves.
    ASSERT_TRUE(find<QRadioButton>("optWiz3_0")->isChecked());
    EXPECT_TRUE(find<QPushButton>("cmdBack3")->isEnabled());
    // Enter on an option moves on to the next control, as on the list.
    auto* option = find<QRadioButton>("optWiz3_0");
    option->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return option->hasFocus(); }, 5000));
    ecr_testing::pressInWindow(*wizard, Qt::Key_Return);
    EXPECT_FALSE(option->hasFocus()) << "Enter stayed on the option";
    EXPECT_TRUE(option->isChecked());

    click("cmdNext3");
    // A header line with terminal 000042, then the command line; "Switch off" gives /30-00/.
    const std::string built = "000042,1,2,1,PARVANE.LOG\r\n/30-00/\r\n";
    EXPECT_EQ(readWholeFile(folder / "run" / "cmd.tmp"), built);
    // The editor text is set before the send, and closed comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"editor:" + built, "send:" + (folder / "run" / "cmd.tmp").string(),
                                               "closed"}));
    // The window deletes itself later, so the posted deletes are run before checking the pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wizard) << "the window goes when it closes";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CmdWizardTest, SavesIntoANewDocumentWithTheChosenFileAppended)
{
    open();
    click("cmdNext3");
    // The answer is queued before the click, because the file dialog opens during that click.
    answers = {(folder / "data" / "PLU.CSV").string()};
    click("cmdNext2"); // "Send a data file" asks for the file
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].fileName, "PLU");
    // The terminal number is left at its default, so the header carries 000001.
    click("cmdNext1");
    find<QRadioButton>("optWiz3_1")->click();
    // This second answer is taken by the save dialog that the final Next opens.
    answers = {(folder / "NEW.CMD").string()};
    click("cmdNext3");
    // The path chosen in the dialog keeps its case: it picks the folder.
    const std::string built = "000001,1,2,1,PARVANE.LOG\r\n/10-00/;" + (folder / "data" / "PLU").string() + "\r\n";
    EXPECT_EQ(readWholeFile(folder / "NEW.CMD"), built);
    EXPECT_EQ(sys.DocumentPath, (folder / "NEW.CMD").string());
    // A save into a new document sets the caption from ExeTitle and the file name; nothing is sent
    // and the editor is not touched.
    EXPECT_EQ(calls, (std::vector<std::string>{"caption:Parvane - NEW.CMD", "closed"}));
}

TEST_F(CmdWizardTest, ASaveIntoADocumentLongerThanTheEditorHoldsIsRefusedAndASecondTryAddsOnce)
{
    std::string document = "000007,1,0,0,A.LOG\r\n";
    // Each line's suffix is the document's size so far, so the lines differ; the loop stops at the
    // first size of at least 40000.
    while (document.size() < 40000)
        document += "/20-00/;DATA\\PLU" + std::to_string(document.size()) + "\r\n";
    folder.write("BIG.CMD", document);
    sys.DocumentPath = (folder / "BIG.CMD").string();
    auto loaded = loadDocumentText(sys, sys.DocumentPath, "Parvane"); // as the editor loads it
    ASSERT_TRUE(loaded);
    sys.HeldEditorText = *loaded;
    toTerminalScreen();
    click("cmdNext1");
    find<QRadioButton>("optWiz3_1")->click(); // save
    click("cmdNext3");
    // The refused save leaves the file exactly as it was, shows two messages, and makes no
    // callback.
    EXPECT_EQ(readWholeFile(folder / "BIG.CMD"), document);
    ASSERT_EQ(boxes.boxes.size(), 2u) << "message 105, then why nothing is saved";
    EXPECT_NE(boxes.boxes[1].text.find("not written back"), std::string::npos);
    EXPECT_TRUE(wizard->isVisible()) << "the final page stays";
    EXPECT_TRUE(calls.empty());

    // With a document that fits, the same final page saves, the command once.
    folder.write("BIG.CMD", "000007,1,0,0,A.LOG\r\n");
    // The second try resets CutDocumentFile and the held text along with the file, so nothing of
    // the long document remains.
    sys.CutDocumentFile.clear();
    sys.HeldEditorText = "000007,1,0,0,A.LOG\r\n";
    click("cmdNext3");
    // Only the command line is appended under the document's own header: terminal 000007 is kept
    // and no second header is written.
    EXPECT_EQ(readWholeFile(folder / "BIG.CMD"), "000007,1,0,0,A.LOG\r\n/30-00/\r\n");
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
}

// The real dialog, answered by typing into it as a person does.
TEST_F(CmdWizardTest, ReceivesIntoANewFileChosenInTheRealDialogKeepingItsCaseAndExtension)
{
    // Both "shop" and "SHOP" exist, so only a kept case lands the file in the right folder.
    std::filesystem::create_directories(folder / "data" / "shop");
    std::filesystem::create_directories(folder / "data" / "SHOP");
    // An empty sink makes the wizard open the real dialog.
    platform::setFileDialogSink({});
    const auto receiveWalk = [this](QString typed) {
        open();
        click("cmdNext3");
        auto* list = find<QListWidget>("lstWiz2");
        // Row 1 asks for a file to receive into; the dialog opens on Next.
        list->setCurrentRow(1); // "Receive data files"
        std::vector<bool> stayedOpen;
        // An empty typed string just presses Return on whatever name the dialog already shows.
        ecr_testing::typeIntoFileDialog({typed}, stayedOpen);
        click("cmdNext2");
        EXPECT_EQ(stayedOpen, std::vector<bool>{false}) << "the name is taken at once";
        ASSERT_TRUE(find<QLineEdit>("txtWiz1_0")->isVisible());
        click("cmdNext1");
        click("cmdNext3"); // send
    };
    // The name typed relative to the dialog's starting folder resolves under data/, and the
    // command drops the extension.
    const std::string chosen = (folder / "data" / "shop" / "NEW").string();

    receiveWalk("shop/NEW.CSV"); // a file that does not exist yet, in a folder that does
    EXPECT_TRUE(boxes.boxes.empty()) << "no question and no refusal";
    EXPECT_EQ(readWholeFile(folder / "run" / "cmd.tmp"), "000001,1,2,1,PARVANE.LOG\r\n/20-00/;" + chosen + "\r\n");
    // The settings remember the full chosen name, extension included, for the next walk.
    EXPECT_EQ(platform::readProfileString(sys.IniFilePath, "Screen 001 Information", "Item02FileName"),
              chosen + ".CSV");

    // The next walk starts on the remembered file, and Return takes it.
    delete wizard.data();
    receiveWalk(QString());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(readWholeFile(folder / "run" / "cmd.tmp"), "000001,1,2,1,PARVANE.LOG\r\n/20-00/;" + chosen + "\r\n");
}

TEST_F(CmdWizardTest, AListWithoutAPresetEntryTakesNoRowUntilTheUserChoosesOne)
{
    // DefaultPos -1 means the list starts with no row preset.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Screen 001 Information", "DefaultPos", "-1"));
    open();
    click("cmdNext3");
    auto* list = find<QListWidget>("lstWiz2");
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // The list takes the focus as a user tabs to it, which makes a row current.
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard, 5000));
    find<QPushButton>("cmdNext2")->setFocus();
    // At most eight Tabs, so a list that never takes the focus ends in the failed ASSERT below
    // rather than in an endless loop.
    for (int tab = 0; tab < 8 && !list->hasFocus(); ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    // A row made current only by focus does not count as a choice: Next shows one message and
    // stays on the list.
    click("cmdNext2");
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.empty() ? "" : boxes.boxes[0].text, "Please fill in this entry.");
    EXPECT_TRUE(list->isVisible()) << "nothing chosen, nothing taken";
    EXPECT_TRUE(dialogs.empty()) << "no file asked for the first row";

    // A real click at the centre of row 3 chooses "Switch off".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    click("cmdNext2");
    EXPECT_TRUE(find<QLineEdit>("txtWiz1_0")->isVisible());
    EXPECT_EQ(find<QLabel>("lblWizard_0")->text(), "Switch off");
}

TEST_F(CmdWizardTest, ReturnAndInputChecksKeepTheUserOnTheScreen)
{
    toTerminalScreen();
    auto* box = find<QLineEdit>("txtWiz1_0");
    box->clear();
    click("cmdNext1");
    // A blank terminal number gives exactly one message and keeps the box on screen.
    ASSERT_EQ(boxes.boxes.size(), 1u) << "a blank terminal number is refused";
    EXPECT_TRUE(box->isVisible());

    click("cmdBack1");
    EXPECT_TRUE(find<QListWidget>("lstWiz2")->isVisible());
    // Going back keeps the row chosen before, and the trail still shows it until the next Next.
    EXPECT_EQ(find<QListWidget>("lstWiz2")->currentRow(), 3);
    EXPECT_EQ(find<QLabel>("lblWizard_0")->text(), "Switch off") << "the next Next rewrites it";
}

TEST_F(CmdWizardTest, CancelTheEscapeKeyAndTheCloseBoxDropTheHeldTextAndHandBackTheMainWindow)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Cancel", [this] { click("cmdCan3"); }},
        {"Escape", [this] { QTest::keyClick(wizard, Qt::Key_Escape); }},
        // A held text left there would come back into the editor as if saved.
        {"close box", [this] { wizard->close(); }},
    };
    // Each way must empty the held text and call closed exactly once; the posted deletes are run
    // before the next round.
    for (const auto& [name, closeIt] : ways) {
        calls.clear();
        sys.HeldEditorText = "unsaved";
        open();
        closeIt();
        EXPECT_TRUE(sys.HeldEditorText.empty()) << name;
        EXPECT_EQ(calls, std::vector<std::string>{"closed"}) << name;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CmdWizardTest, AWizardWithoutItsPictureSettingStaysOpenAfterTheMessage)
{
    // The settings are cut to a title alone, so the picture setting is missing.
    folder.write("Parvane.ini", "[Wizard comm Information]\r\nTitle=Command Wizard\r\n");
    open();
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // With the failed start there are no screens, so Next shows nothing more.
    click("cmdNext3"); // nothing to walk
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(CmdWizardTest, AWizardWhosePictureCannotBeLoadedWholeStaysOpenAfterTheMessage)
{
    // A cut picture would show with what it lacks left empty.
    const std::string picture = readWholeFile(folder / "imagedat" / "wizard.bmp");
    folder.write("imagedat/cut.bmp", picture.substr(0, picture.size() / 2));
    std::string unsized = picture; // a bitmap may leave both size fields 0
    unsized.replace(2, 4, std::string(4, '\0'));
    unsized.replace(34, 4, std::string(4, '\0'));
    folder.write("imagedat/zero.bmp", unsized.substr(0, unsized.size() - 100));
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray(picture.data(), static_cast<qsizetype>(picture.size()))));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    folder.write("imagedat/cut.JPG", jpeg.left(jpeg.size() / 2).toStdString());
    // A 1 x 1 GIF whose trailer is missing.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                 0xFF, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0};
    folder.write("imagedat/cut.GIF", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    ASSERT_EQ(::symlink("loop.bmp", (folder / "imagedat" / "loop.bmp").c_str()), 0);
    // A missing file, three cut files, one with zeroed size fields and a link to itself: each
    // gives one message naming the file and leaves the welcome page hidden.
    for (const char* name : {"none.bmp", "cut.bmp", "zero.bmp", "cut.JPG", "cut.GIF", "loop.bmp"}) {
        delete wizard.data();
        boxes.boxes.clear();
        ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Wizard comm Information", "ImageFileName", name).ok());
        open();
        EXPECT_TRUE(wizard->isVisible()) << name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << name;
        EXPECT_NE(boxes.boxes[0].text.find(name), std::string::npos);
        EXPECT_FALSE(find<QWidget>("frmWiz3")->isVisible()) << name;
    }
}

TEST_F(CmdWizardTest, APictureInASubfolderIsNamedTheDosWay)
{
    folder.write("imagedat/Sub/Pic.bmp", readWholeFile(folder / "imagedat" / "wizard.bmp"));
    // The setting uses a backslash and lower case, yet the file is found as Sub/Pic.bmp.
    ASSERT_TRUE(
        platform::writeProfileString(sys.IniFilePath, "Wizard comm Information", "ImageFileName", "sub\\pic.bmp").ok());
    open();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(find<QLabel>("imgWiz")->pixmap().isNull());
}

TEST_F(CmdWizardTest, BoxLengthsLimitAndPadTheTextAndTheRangeReadsTheWholeNumber)
{
    struct Case {
        int length;
        int maxLength;     // what the box takes
        std::string shown; // the terminal number 1 on entering
        std::string left;  // "42" once left
    };
    // Length 0 leaves the QLineEdit default of 32767 and no padding; any other length both limits
    // the box and pads it with leading zeros, on entering and on leaving.
    for (const auto& [length, maxLength, shown, left] : {
             Case{0, 32767, "1", "42"}, // no limit, no padding
             Case{6, 6, "000001", "000042"},
             Case{20, 20, std::string(19, '0') + "1", std::string(18, '0') + "42"},
             Case{40, 40, std::string(39, '0') + "1", std::string(38, '0') + "42"},
         }) {
        delete wizard.data();
        boxes.boxes.clear();
        ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Screen 112 Information", "ItemLen01",
                                                 std::to_string(length)).ok());
        toTerminalScreen();
        auto* box = find<QLineEdit>("txtWiz1_0");
        EXPECT_EQ(box->maxLength(), maxLength) << length;
        EXPECT_EQ(box->text().toStdString(), shown) << length;
        box->setText("42");
        // FocusOut is sent straight to the box, so the padding runs without moving the real focus.
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(box, &leave);
        EXPECT_EQ(box->text().toStdString(), left) << length;
        click("cmdNext1");
        // The range check reads the padded text as one whole number, so even 38 zeros and then 42
        // give 42, which lies in the range.
        EXPECT_TRUE(boxes.boxes.empty()) << length << ": 42 lies in 1 to 999999";
        EXPECT_EQ(find<QLabel>("lblWizard_1")->text().toStdString(), "Terminal No. [" + left + "] ") << length;
    }
}

TEST_F(CmdWizardTest, AShortBoxOnThePageBeforeDoesNotCutTheTerminalNumber)
{
    const auto set = [this](const char* section, const char* key, const char* value) {
        ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, section, key, value).ok());
    };
    set("Screen 001 Information", "Item04", "Switch off,111,0");
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"ItemKind", "1"}, {"MsgLineCnt", "0"}, {"ItemCnt", "1"}, {"CancelButton", "Cancel"},
             {"BackButton", "Return"}, {"NextButton", "Next"}, {"Item01", "Code,112,0"}, {"DefaultPos", "0"},
             {"ItemSeqNo01", "0"}, {"ItemLen01", "2"}, {"ItemInpLimit01", "0,0,0"}})
        set("Screen 111 Information", key, value);
    open();
    click("cmdNext3");
    find<QListWidget>("lstWiz2")->setCurrentRow(3);
    click("cmdNext2");
    auto* box = find<QLineEdit>("txtWiz1_0");
    ASSERT_EQ(box->maxLength(), 2);
    box->setText("12");
    click("cmdNext1");
    ASSERT_EQ(find<QLabel>("lblTMsg1_0")->text(), "Terminal No.");
    // The same box, reused on screen 112, takes that screen's length of 6 again and its default,
    // so the 2 from screen 111 neither cuts nor keeps "12".
    EXPECT_EQ(box->maxLength(), 6);
    EXPECT_EQ(box->text(), "000001");
}

TEST_F(CmdWizardTest, BoxesPadTheirNumberWhenLeftAndTakeTheKeysTheirLimitAllows)
{
    toTerminalScreen();
    auto* box = find<QLineEdit>("txtWiz1_0");
    EXPECT_EQ(box->maxLength(), 6);
    box->setText("42");
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(box, &leave);
    EXPECT_EQ(box->text(), "000042");

    box->clear();
    // Under the default limit only digits go in, so "1a-2" gives "12", and Backspace then leaves
    // "1".
    QTest::keyClicks(box, "1a-2");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "1") << "digits and Backspace only";

    delete wizard.data();
    // With 1 as the first limit field, the box takes every key.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Screen 112 Information", "ItemInpLimit01", "1,0,0").ok());
    toTerminalScreen();
    box = find<QLineEdit>("txtWiz1_0");
    box->clear();
    QTest::keyClicks(box, "1a-2");
    EXPECT_EQ(box->text(), "1a-2") << "any other kind takes every key";
}

} // namespace
} // namespace command_sender
