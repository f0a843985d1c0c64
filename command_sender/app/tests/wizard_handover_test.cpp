// The editor's text through the command wizard and back, as a user walks it.
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

#include "command_sender/app/tests/main_window_fixture.h"

namespace command_sender::app {
namespace {

#ifdef PARVANE_WITH_WIZARD
// The wizard's picture is copied from the program folder named by ECR_PROGRAM_FOLDER into the test
// folder before each test.
class WizardHandoverTest : public testing::MainWindowTest {
protected:
    WizardHandoverTest()
    {
        const std::filesystem::path program = std::getenv("ECR_PROGRAM_FOLDER");
        folder.write("imagedat/wizard.bmp", ecr_testing::readWholeFile(program / "imagedat" / "wizard.bmp"));
    }

    // Reports a missing child by name through a failed expectation and still returns what
    // findChild gave.
    template <typename T>
    T* find(QWidget* wizard, const char* name)
    {
        auto* widget = wizard->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(QWidget* wizard, const char* name)
    {
        QTest::mouseClick(find<QPushButton>(wizard, name), Qt::LeftButton);
    }
};

// Trace: the file holds the header and one /20- line. The user types a second /20- line without
// saving, then picks Switch off and saves. The built file keeps the typed line, turns it into /21-
// because it is the last receive command, and appends /30-00/.
TEST_F(WizardHandoverTest, AnUnsavedLineIsPartOfWhatTheWizardSavesIntoTheDocument)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    const std::string saved = "000123,1,2,0,RUN.LOG\r\n/20-00/;DATA\\A\r\n";
    answerDialogs(folder.write("job.cmd", saved).string());
    window->fileCommand(0); // Open
    window->editor().setFocus();
    window->editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&window->editor(), "/20-00/;DATA\\B");
    ASSERT_TRUE(window->state().Dirty);

    QPointer<QWidget> wizard = openWizard(*window); // the save question: No
    ASSERT_TRUE(wizard);
    click(wizard, "cmdNext3");
    find<QListWidget>(wizard, "lstWiz2")->setCurrentRow(3); // "Switch off"
    click(wizard, "cmdNext2");
    click(wizard, "cmdNext1");
    find<QRadioButton>(wizard, "optWiz3_1")->click(); // save
    click(wizard, "cmdNext3");

    const std::string built = "000123,1,2,0,RUN.LOG\r\n/20-00/;DATA\\A\r\n/21-00/;DATA\\B\r\n/30-00/\r\n";
    EXPECT_EQ(folder.read("job.cmd"), built);
    // The handover is over once the window is enabled again and the held text is emptied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isEnabled() && sys.HeldEditorText.empty(); }, 5000));
    // The editor shows LF line ends where the file holds CRLF.
    EXPECT_EQ(window->editor().toPlainText().toStdString(),
              "000123,1,2,0,RUN.LOG\n/20-00/;DATA\\A\n/21-00/;DATA\\B\n/30-00/\n");
    EXPECT_FALSE(window->state().Dirty) << "the editor holds what the file holds";
}
#endif

} // namespace
} // namespace command_sender::app
