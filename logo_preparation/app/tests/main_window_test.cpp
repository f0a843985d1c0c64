/*
 * Tests the main window through the AppTest fixture, which writes settings files into a temporary
 * program folder and starts the program with a command-line string. It checks the machine list,
 * the operation list, the help file name, menu and heading texts, the close prompt, the
 * single-copy guard with its result key, and the locking of controls during a job. The fixture
 * records message boxes in boxes and shown windows in shown, and reads the result key back through
 * resultKey(). The test sets boxes.answers to decide what the program's boxes return. start
 * returns an empty pointer when the program refuses to run.
 */
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "platform/profile.h"
#include "testing/unprivileged_user.h"

namespace logo_preparation::testing {
namespace {

// Copies the item texts in index order, so a whole list can be compared with one vector; an empty
// combo gives an empty vector.
std::vector<std::string> items(QComboBox* combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i).toStdString());
    return texts;
}

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, ListsTheMachinesAndSelectsTheDefaultOne)
{
    // Beta is written with two logos, so its operations come numbered, while Alpha's come without
    // numbers.
    folder.write("glimmet.ini", "[SECTION]\nNUM=2\nMachineInfo1=Alpha.ini\nMachineInfo2=Beta.ini\n"
                                "DefaultMachineNumber=2\n");
    folder.write("Beta.ini", machineFile("Beta", 2));
    auto program = start("");
    ASSERT_TRUE(program);
    auto& window = *program->window;
    EXPECT_EQ(items(window.machineList()), (std::vector<std::string>{"Alpha", "Beta"}));
    // DefaultMachineNumber counts from 1, so 2 selects index 1.
    EXPECT_EQ(window.machineList()->currentIndex(), 1);
    EXPECT_EQ(items(window.operationList()),
              (std::vector<std::string>{"Send logo 1", "Send logo 2", "Convert logo 1", "Convert logo 2"}));
    EXPECT_EQ(program->state.helpFileName, "Glimmet_Beta.hlp");
    EXPECT_EQ(window.chosenOperationText(), "Send logo");
    EXPECT_FALSE(window.cancelButton()->isEnabled());
    EXPECT_EQ(window.windowTitle(), "Glimmet");
    EXPECT_EQ(resultKey(), "false");

    // Changing the selection rebuilds the operation list, renames the help file and switches the
    // loaded machine file.
    window.machineList()->setCurrentIndex(0);
    EXPECT_EQ(items(window.operationList()), (std::vector<std::string>{"Send logo", "Convert logo"}));
    EXPECT_EQ(program->state.helpFileName, "Glimmet_Alpha.hlp");
    EXPECT_EQ(program->state.machine.path.filename(), "Alpha.ini");
}

TEST_F(MainWindowTest, StopsAtAMachineWithoutNameAndSelectsNothing)
{
    // NUM says 3, but the second entry has no MachineName, so the list stops after Alpha. Nothing
    // is selected, although a missing default otherwise selects the first machine, as the next
    // test shows.
    folder.write("glimmet.ini", "[SECTION]\nNUM=3\nMachineInfo1=Alpha.ini\nMachineInfo2=Nameless.ini\n");
    folder.write("Nameless.ini", "[SECTION]\nImageLogoNum=1\n");
    auto program = start("");
    ASSERT_TRUE(program);
    EXPECT_EQ(items(program->window->machineList()), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(program->window->machineList()->currentIndex(), -1);
    EXPECT_EQ(program->window->operationList()->count(), 0);
    program->window->okClick(); // no operation: nothing runs
    EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindowTest, DefaultNumberZeroOrMissingSelectsTheFirstMachine)
{
    // Both a zero and an absent default fall back to index 0; the line is streamed into the
    // failure message to tell the two rounds apart.
    for (const char* line : {"DefaultMachineNumber=0\n", ""}) {
        folder.write("glimmet.ini", std::string("[SECTION]\nNUM=1\nMachineInfo1=Alpha.ini\n") + line);
        auto program = start("");
        ASSERT_TRUE(program);
        EXPECT_EQ(program->window->machineList()->currentIndex(), 0) << line;
    }
}

TEST(OperationChoiceTest, TextsNameTheJobAndLogo)
{
    OperationTexts texts{"Send logo", "Convert logo", "Send logo 1", "Convert logo 1", "Send logo 2",
                         "Convert logo 2"};
    struct Case {
        std::string chosen;
        int jobKind, logoNumber;
    } cases[] = {{"Send logo", job_kind::Send, 1},        {"Send logo 1", job_kind::Send, 1},
                 {"Send logo 2", job_kind::Send, 2},      {"Convert logo", job_kind::Convert, 1},
                 {"Convert logo 2", job_kind::Convert, 2}, {"send logo 2", job_kind::None, 0}};
    for (const auto& c : cases) {
        // Unnumbered texts mean logo 1, and the match is case-sensitive: the lowercase text
        // matches none and gives no job and logo 0.
        auto choice = chooseOperation(texts, c.chosen);
        EXPECT_EQ(choice.jobKind, c.jobKind) << c.chosen;
        EXPECT_EQ(choice.logoNumber, c.logoNumber) << c.chosen;
    }
    // With the built-in texts all three send texts are equal: logo 2 is never reached.
    auto builtIn = OperationTexts::read(MessageTexts("/nonexistent/Mes_Text.ini"));
    EXPECT_EQ(chooseOperation(builtIn, builtIn.send2).logoNumber, 1);
}

TEST_F(MainWindowTest, MenusAndHeadingsTakeTheirTexts)
{
    auto text = texts();
    // 12 is the length of "[Load/Save]\n", so Title becomes the first entry of that section.
    text.insert(text.find("[Load/Save]\n") + 12, "Title=Heading\n");
    // The appended [MENU] section sets only the File menu, so the Help menu keeps its default
    // title.
    folder.write("Mes_Text.ini", text + "[MENU]\nFileItem=&Datei\n");
    auto program = start("");
    ASSERT_TRUE(program);
    EXPECT_EQ(program->window->fileMenu()->title(), "&Datei");
    EXPECT_EQ(program->window->helpMenu()->title(), "&Help");
    EXPECT_EQ(program->window->heading(0)->text(), "Heading");
    EXPECT_EQ(program->window->heading(1)->text(), "Save Image LOGO on Hard Disk of Floppy Disk");
}

TEST_F(MainWindowTest, ClosingAsksUnlessTheProgramWasStartedWithArguments)
{
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->show();
    // Cancel on the confirmation box refuses the close, so close() returns false.
    boxes.answers = {platform::id::Cancel};
    EXPECT_FALSE(program->window->close());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "End Glimmet?");
    EXPECT_EQ(boxes.boxes[0].title, "End");
    boxes.answers = {platform::id::Ok};
    EXPECT_TRUE(program->window->close());
    // The first copy must end before the next start, or the single-copy guard would refuse it.
    program.reset();

    // With a non-empty argument no box is raised, so the count stays at the two boxes from the
    // first window.
    auto other = start("something else");
    ASSERT_TRUE(other);
    other->window->show();
    EXPECT_TRUE(other->window->close());
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(MainWindowTest, ASecondCopyResetsTheResultKeyAndEndsWithAWarning)
{
    folder.write("Image.lnk", "stale");
    auto first = start("");
    ASSERT_TRUE(first);
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.lnk")); // the copy that runs clears it
    // The key is set to true before the second start, so the check below shows that the refused
    // copy writes false.
    folder.write("glimmet.ini", "[RESULT]\nparvane=true\n");
    folder.write("Image.lnk", "the running copy's");
    auto second = start("");
    // While the first copy lives, start returns empty.
    EXPECT_FALSE(second);
    EXPECT_EQ(resultKey(), "false");
    EXPECT_EQ(folder.read("Image.lnk"), "the running copy's");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Already running.");
    EXPECT_EQ(boxes.boxes[0].title, "Glimmet for Kestrin");
}

// An unattended caller reads the result key: a folder that takes no new
// file still gets the key rewritten, and a key that cannot be written at all
// stops the run on standard error instead of leaving an old success.
TEST_F(MainWindowTest, AReadOnlyProgramFolderNeverLeavesAnOldSuccess)
{
    folder.write("glimmet.ini", folder.read("glimmet.ini") + "[RESULT]\nparvane=true\n");
    // The body runs as an unprivileged user because permission bits do not restrict root.
    ecr_testing::handOverToUnprivilegedUser(folder.path());
    ecr_testing::asUnprivilegedUser([this] {
        ::chmod(folder.path().c_str(), 0555);
        auto program = start("ChildSendUncndQVbyDF");
        EXPECT_TRUE(program);
        EXPECT_EQ(resultKey(), "false");
        program.reset();

        ::chmod(folder.path().c_str(), 0755);
        // The folder is made writable again just long enough to put the old success back.
        ASSERT_TRUE(platform::writeProfileString(folder / "glimmet.ini", "RESULT", "parvane", "true").ok());
        ::chmod((folder / "glimmet.ini").c_str(), 0444);
        ::chmod(folder.path().c_str(), 0555);
        ::testing::internal::CaptureStderr();
        // With both the file and the folder read-only, the key cannot be reset: start refuses,
        // writes to standard error and raises no box.
        auto refused = start("ChildSendUncndQVbyDF");
        auto told = ::testing::internal::GetCapturedStderr();
        ::chmod(folder.path().c_str(), 0755);
        EXPECT_FALSE(refused);
        EXPECT_NE(told.find("result key cannot be reset"), std::string::npos) << told;
        EXPECT_TRUE(boxes.boxes.empty());
    });
}

TEST_F(MainWindowTest, LockDisablesOkAndTheOperationsAndRestoresCancel)
{
    auto program = start("");
    ASSERT_TRUE(program);
    auto& window = *program->window;
    // True disables Ok and the operation list and enables Cancel; false brings back the idle
    // state, in which only Cancel is disabled.
    window.lockMainControls(true);
    EXPECT_FALSE(window.okButton()->isEnabled());
    EXPECT_TRUE(window.cancelButton()->isEnabled());
    EXPECT_FALSE(window.operationList()->isEnabled());
    window.lockMainControls(false);
    EXPECT_TRUE(window.okButton()->isEnabled());
    EXPECT_FALSE(window.cancelButton()->isEnabled());
    EXPECT_TRUE(window.operationList()->isEnabled());
}

} // namespace
} // namespace logo_preparation::testing
