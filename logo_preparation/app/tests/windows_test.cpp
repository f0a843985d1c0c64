/*
 * Tests the layout and wiring of the program's windows. Covered are the caption key chosen for
 * confirm dialogs, the pixel geometry of ConfirmDialog, PreviewWindow and the main window, the
 * About window's lines, Enter and F1 handling, and the dropping of clicks posted while a transfer
 * program runs. Most tests start the program through AppTest's start and inspect the widgets its
 * windows expose. Preview tests prepare an image with scriptImage for a given duty and peak line,
 * call runPreviewConversion with the program's converter and build a PreviewWindow from the
 * outcome. Expected sizes derive from designed twip sizes at 15 twips a pixel.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "logo_preparation/app/text_windows.h"
#include "platform/qt/help_window.h"
#include "testing/window_input.h"

namespace logo_preparation::testing {
namespace {

using WindowsTest = AppTest;

// Send and its cancel notice use the SendImageFile keys; convert and its notice use the
// SaveImageFileHard keys. Logo 2 takes the 2 suffix even on a machine with one logo, as the third
// case shows.
TEST(ConfirmCaptionTest, LogoTwoWinsOverTheMachinesNumberOfLogos)
{
    struct Case {
        int mode, logoNumber, imageLogoNum;
        const char* key;
    } cases[] = {{dialog_mode::ConfirmSend, 1, 1, "SendImageFile"},
                 {dialog_mode::ConfirmSend, 1, 2, "SendImageFile1"},
                 {dialog_mode::NoticeSendCancelled, 2, 1, "SendImageFile2"},
                 {dialog_mode::ConfirmConvert, 2, 2, "SaveImageFileHard2"},
                 {dialog_mode::NoticeConvertCancelled, 1, 0, "SaveImageFileHard1"}};
    for (const auto& c : cases)
        EXPECT_EQ(confirmCaptionKey(c.mode, c.logoNumber, c.imageLogoNum), c.key) << c.key;
}

TEST_F(WindowsTest, ConfirmWithoutLinesIsOnlyItsButtonsHigh)
{
    // Only the Continue caption is given, so the title and lines are empty and the second button
    // keeps its default text.
    folder.write("Mes_Text.ini", "[Command Button]\nContinue=Go\n");
    LogoPreparationState state = initialState(folder.path(), "");
    state.logoNumber = 1;
    state.imageLogoNum = 1;
    ConfirmDialog dialog(state, dialog_mode::ConfirmSend, MessageTexts::inProgramFolder(folder.path()));
    EXPECT_EQ(dialog.windowTitle(), "");
    // Sizes in pixels at 15 twips a pixel, as designed: 840 + 375 twips high,
    // the buttons 172 twips down, one button and a gap (975 + 240) apart.
    EXPECT_EQ(dialog.height(), 81);
    // 172 twips / 15 is 11.47, which gives 11 pixels.
    EXPECT_EQ(dialog.button(0)->y(), 11);
    EXPECT_EQ(dialog.button(0)->text(), "Go");
    EXPECT_EQ(dialog.button(1)->text(), "Cancel");
    // 975 + 240 = 1215 twips, and 1215 / 15 = 81 pixels exactly.
    EXPECT_EQ(dialog.button(1)->x() - dialog.button(0)->x(), 81);
}

TEST_F(WindowsTest, NoticeShowsOneCentredButtonAndItsFiveLines)
{
    LogoPreparationState state = initialState(folder.path(), "");
    state.logoNumber = 1;
    state.imageLogoNum = 1;
    // A notice shows only the first button, relabelled OK, with the five notice lines above it.
    ConfirmDialog dialog(state, dialog_mode::NoticeConvertCancelled, MessageTexts::inProgramFolder(folder.path()));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Convert logo");
    EXPECT_FALSE(dialog.button(1)->isVisible());
    EXPECT_EQ(dialog.button(0)->text(), "OK");
    // The button is centred when its left gap doubled plus its width equals the window width; 2
    // pixels allow for rounding.
    EXPECT_NEAR(dialog.button(0)->x() * 2 + dialog.button(0)->width(), dialog.width(), 2);
    EXPECT_EQ(dialog.line(0)->text(), "Notice 1");
    EXPECT_EQ(dialog.line(4)->text(), "Notice 5");
    EXPECT_GT(dialog.button(0)->y(), dialog.line(4)->y() + dialog.line(4)->height());
}

TEST_F(WindowsTest, ConfirmWidensForALongCaptionOrLongLines)
{
    LogoPreparationState state = initialState(folder.path(), "");
    state.logoNumber = 1;
    state.imageLogoNum = 1;
    // 120 wide characters are far longer than the designed width allows.
    const std::string longText(120, 'W');
    auto text = texts();
    // 12 is the length of "[Load/Save]\n", so the long caption becomes that section's first entry.
    text.insert(text.find("[Load/Save]\n") + 12, "SendImageFile=" + longText + "\n");
    folder.write("Mes_Text.ini", text);
    ConfirmDialog captioned(state, dialog_mode::ConfirmSend, MessageTexts::inProgramFolder(folder.path()));
    EXPECT_GT(captioned.width(), 320); // the designed 4800 twips
    // The lines are centred under the widened window.
    EXPECT_NEAR(captioned.line(0)->x() * 2 + captioned.line(0)->width(), captioned.width(), 10);

    text = texts();
    // 23 is the length of "[Image Confirm Dialog]\n"; the long text becomes the third line,
    // line(2).
    text.insert(text.find("[Image Confirm Dialog]\n") + 23, "mes3=" + longText + "\n");
    folder.write("Mes_Text.ini", text);
    ConfirmDialog lined(state, dialog_mode::ConfirmSend, MessageTexts::inProgramFolder(folder.path()));
    // 120 twips in, and 340 twips wider than the longest line.
    EXPECT_EQ(lined.line(0)->x(), 8);
    // 340 twips / 15 is 22.67, which gives 22 pixels.
    EXPECT_EQ(lined.width(), lined.line(2)->width() + 22);
}

TEST_F(WindowsTest, PreviewIsSizedForTheLogoAndKeepsDesignedCaptionsWhenTextsAreMissing)
{
    // An empty text file makes every caption fall back, which leaves the title empty and the first
    // button labelled Home.
    folder.write("Mes_Text.ini", "");
    auto program = start("");
    ASSERT_TRUE(program);
    program->state.sourcePicturePath = folder / "picture.bmp";
    program->state.logoNumber = 1;
    PreviewRequest request{folder.path(), folder / "picture.bmp", 1, true};
    auto outcome = runPreviewConversion(request, program->state.machine, *program->converter, program->texts);
    ASSERT_TRUE(outcome.converted);
    PreviewWindow window(program->state, outcome);
    EXPECT_EQ(window.windowTitle(), "");
    EXPECT_EQ(window.button(0)->text(), "Home");
    EXPECT_TRUE(window.button(0)->isEnabled());
    // The box is 4 pixels larger than the 288 x 130 logo in each direction.
    EXPECT_EQ(window.imageBox()->size(), QSize(288 + 4, 130 + 4));
    // The box and 150 twips across; the box, a button and 960 twips down,
    // and 2 dots more to keep the buttons 60 twips below the duty line.
    EXPECT_EQ(window.width(), 302);
    EXPECT_EQ(window.height(), 225);
    EXPECT_FALSE(window.imageBox()->pixmap().isNull());
    EXPECT_EQ(window.imageBox()->pixmap().width(), 288);

    // Button 1 declines: the window is not accepted and no xch_work.bmp is left in the folder.
    window.button(1)->click();
    EXPECT_FALSE(window.accepted());
    EXPECT_FALSE(std::filesystem::exists(folder / "xch_work.bmp"));
}

TEST_F(WindowsTest, EnterInTheOperationListRunsTheOperation)
{
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program->window.get()));
    program->window->operationList()->setFocus();
    answers = {Answer::Second, Answer::First};
    // Return with the focus on the operation list acts as Ok: the first shown window is the Send
    // logo confirm, and a second window follows it.
    ecr_testing::pressInWindow(*program->window, Qt::Key_Return);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Send logo");
}

// Menu entries by position; the tests below use 0 as Help > Contents.
QAction* action(QMenu* menu, int index) { return menu->actions().at(index); }

TEST_F(WindowsTest, HelpOpensTheSelectedMachinesPageOrSaysItIsMissing)
{
    auto program = start("");
    ASSERT_TRUE(program);
    action(program->window->helpMenu(), 0)->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Without an HTML page, the box names the machine's .hlp file.
    EXPECT_NE(boxes.boxes[0].text.find("Glimmet_Alpha.hlp"), std::string::npos);

    folder.write("Glimmet_Alpha.html", "<html><body>Alpha help</body></html>");
    action(program->window->helpMenu(), 1)->trigger();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    int helpWindows = 0;
    // Help windows are top-level, so the test counts, closes and deletes them itself.
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* help = dynamic_cast<platform::HelpWindow*>(widget)) {
            ++helpWindows;
            help->close();
            delete help;
        }
    EXPECT_EQ(helpWindows, 1);
}

// The pages of the help windows open now; the windows are closed.
std::vector<std::string> takeHelpWindows()
{
    // Only visible help windows count. Each is closed and deleted, so the next call sees only
    // windows opened since.
    std::vector<std::string> pages;
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* help = dynamic_cast<platform::HelpWindow*>(widget); help && help->isVisible()) {
            pages.push_back(help->source().fileName().toStdString());
            help->close();
            delete help;
        }
    return pages;
}

TEST_F(WindowsTest, F1OpensTheStartMachinesHelpPageAsHelpContentsDoes)
{
    // DefaultMachineNumber=1 makes Alpha the start machine, the one F1 keeps using.
    folder.write("glimmet.ini", "[SECTION]\nNUM=2\nMachineInfo1=Alpha.ini\nMachineInfo2=Beta.ini\n"
                                "DefaultMachineNumber=1\n");
    folder.write("Beta.ini", machineFile("Beta", 2));
    folder.write("Glimmet_Alpha.html", "<html><body>Alpha help</body></html>");
    folder.write("Glimmet_Beta.html", "<html><body>Beta help</body></html>");
    auto program = start("");
    ASSERT_TRUE(program);
    auto& window = *program->window;
    window.show();
    // F1 only reaches an active window, hence the wait before the key click.
    const auto pressF1 = [&] {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    };
    using Pages = std::vector<std::string>;
    pressF1();
    EXPECT_EQ(takeHelpWindows(), Pages{"Glimmet_Alpha.html"});
    action(window.helpMenu(), 0)->trigger();
    EXPECT_EQ(takeHelpWindows(), Pages{"Glimmet_Alpha.html"});

    // Another machine: its page for Help > Contents, the start machine's for F1.
    window.machineList()->setCurrentIndex(1);
    action(window.helpMenu(), 0)->trigger();
    EXPECT_EQ(takeHelpWindows(), Pages{"Glimmet_Beta.html"});
    pressF1();
    EXPECT_EQ(takeHelpWindows(), Pages{"Glimmet_Alpha.html"});

    // With the start machine's page gone, F1 reports the missing Alpha .hlp, even though Beta is
    // selected and has a page.
    std::filesystem::remove(folder / "Glimmet_Alpha.html");
    pressF1();
    EXPECT_TRUE(takeHelpWindows().empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Glimmet_Alpha.hlp"), std::string::npos);
}

TEST_F(WindowsTest, AboutWindowShowsItsThreeLinesEvenWhenEmpty)
{
    AboutWindow empty(MessageTexts::inProgramFolder(folder.path()));
    EXPECT_EQ(empty.windowTitle(), "Glimmet");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(empty.line(i)->text(), "");
    EXPECT_EQ(empty.okButton()->text(), "OK");

    folder.write("Mes_Text.ini", texts() + "[About Dialog]\nmes1=One\nmes2=Two\nmes3=Three\n");
    AboutWindow filled(MessageTexts::inProgramFolder(folder.path()));
    EXPECT_EQ(filled.line(2)->text(), "Three");
}

} // namespace
} // namespace logo_preparation::testing

namespace logo_preparation::testing {
namespace {

// The texts the program ships with, in the program folder of the test.
void useShippedTexts(const TempFolder& folder)
{
    // The test environment must set ECR_SOURCE_DIR, and the copy replaces the fixture's texts.
    const char* source = std::getenv("ECR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy_file(std::filesystem::path(source) / "data" / "Mes_Text.ini", folder / "Mes_Text.ini",
                               std::filesystem::copy_options::overwrite_existing);
}

void expectLabelsInside(const QWidget& window, const std::string& what)
{
    // Empty labels are skipped. Each label with text must lie wholly inside the window's
    // rectangle, and its text and geometry go into the failure message.
    for (const auto* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        EXPECT_TRUE(window.rect().contains(label->geometry()))
            << what << ": \"" << label->text().toStdString() << "\" at " << label->x() << "," << label->y() << " "
            << label->width() << "x" << label->height() << " in " << window.width() << "x" << window.height();
    }
}

// Over the limit, a peak line alone, and both: every line of the preview
// stays whole inside the window with the texts the program ships with.
TEST_F(WindowsTest, ThePreviewsLinesLieInsideItsWindowWithTheShippedTexts)
{
    useShippedTexts(folder);
    const std::pair<float, int> warnings[] = {{45.125f, 0}, {12.5f, 3}, {169.41176f, 2}, {12.5f, 0}};
    for (const auto& [duty, peakLine] : warnings) {
        scriptImage(duty, peakLine);
        auto program = start("");
        ASSERT_TRUE(program);
        PreviewRequest request{folder.path(), folder / "picture.bmp", 1, true};
        auto outcome = runPreviewConversion(request, program->state.machine, *program->converter, program->texts);
        PreviewWindow window(program->state, outcome);
        window.show();
        const std::string what = std::to_string(duty) + "% peak " + std::to_string(peakLine);
        EXPECT_EQ(window.warningLabel()->text().isEmpty(), peakLine == 0 && duty < 30.0f) << what;
        expectLabelsInside(window, what);
        // The warning line starts no further left than the duty line.
        EXPECT_GE(window.warningLabel()->x(), window.dutyLabel()->x()) << what;
        window.close();
    }
}

TEST_F(WindowsTest, TheMainWindowIsCentredAtItsFinalSize)
{
    auto program = start("");
    ASSERT_TRUE(program);
    auto& window = *program->window;
    const QRect placed = window.geometry();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), placed.size()); // showing changes nothing
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 2 pixels allow for an odd difference between window and screen sizes.
    EXPECT_NEAR(window.geometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(window.geometry().center().y(), screen.center().y(), 2);
    expectLabelsInside(window, "main window");
}

// Clicks on the locked window while the transfer program runs are not
// delivered afterwards: they would start a second job.
TEST_F(WindowsTest, ClicksDuringTheTransferDoNotStartASecondJob)
{
    // The program waits until the clicks are posted, so they always fall into
    // the wait, however slow the machine (bounded, should the thread fail).
    transferProgram = folder.write("slow-transfer", "#!/bin/sh\nd=$(dirname \"$0\")\ntouch \"$d/started\"\n"
                                                    "i=0; while [ ! -e \"$d/posted\" ] && [ $i -lt 2000 ]; do\n"
                                                    "sleep 0.01; i=$((i+1)); done\n");
    // Owner read, write and execute let the script run as the transfer program.
    std::filesystem::permissions(transferProgram, std::filesystem::perms::owner_all);
    auto program = start("");
    ASSERT_TRUE(program);
    program->window->show();
    QPushButton* ok = program->window->okButton();
    const QPointF centre = QRectF(ok->rect()).center();
    const QPointF global = ok->mapToGlobal(centre);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};

    // Made here, posted by the thread while this one waits for the program.
    std::vector<QMouseEvent*> clicks;
    // Three press and release pairs, any one of which would click Ok if it were delivered once the
    // job ended.
    for (int click = 0; click < 3; ++click) {
        clicks.push_back(new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                                         Qt::NoModifier));
        clicks.push_back(new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                                         Qt::NoModifier));
    }
    // The thread waits up to 4000 × 5 ms, 20 seconds, for the script's started marker. It then
    // posts the clicks and writes posted, which lets the script end.
    std::thread clicker([&] {
        for (int i = 0; i < 4000 && !std::filesystem::exists(folder / "started"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (auto* click : clicks)
            QCoreApplication::postEvent(ok, click);
        folder.write("posted", "");
    });
    // okClick returns only after the job, including the wait for the script.
    program->window->okClick();
    clicker.join();
    ASSERT_TRUE(std::filesystem::exists(folder / "started"));
    // Anything still queued is delivered now, so a click kept back would open a second confirm or
    // file dialog here.
    QApplication::processEvents();

    EXPECT_EQ(shown.size(), 2u); // one confirm and one preview: no second job
    EXPECT_EQ(fileDialogs.size(), 1u);
    // Ok is enabled again once the job ends.
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(WindowsTest, TheWarningLineStaysClearOfTheButtons)
{
    // 45.5 lies over the limit and a peak line is given, so the warning line has text.
    scriptImage(45.5f, 3);
    auto program = start("");
    ASSERT_TRUE(program);
    PreviewRequest request{folder.path(), folder / "picture.bmp", 1, true};
    auto outcome = runPreviewConversion(request, program->state.machine, *program->converter, program->texts);
    PreviewWindow window(program->state, outcome);
    EXPECT_EQ(window.warningLabel()->text(), "Too black");
    EXPECT_GE(window.button(0)->y(), window.warningLabel()->y() + window.warningLabel()->height());
    EXPECT_LE(window.button(0)->y() + window.button(0)->height(), window.height());
    // While this warning is shown, button 0 is disabled.
    EXPECT_FALSE(window.button(0)->isEnabled());
}

// Geometries the settings allow, with and without the warning line: the
// picture, the lines and both buttons lie whole inside the window, and no
// button covers the picture or a line.
TEST_F(WindowsTest, ThePreviewHoldsEveryControlWhole)
{
    useShippedTexts(folder);
    // The full 288 x 130 logo, a smaller data area with the LEFTDMYLEN and TOPDMYLEN settings, a
    // tiny logo, and a larger one.
    const std::string geometries[] = {
        "TOTALWIDTH=288\nTOTALHEIGHT=130\nDATAWIDTH=288\nDATAHEIGHT=130\n",
        "TOTALWIDTH=288\nTOTALHEIGHT=130\nDATAWIDTH=100\nDATAHEIGHT=50\nLEFTDMYLEN=41\nTOPDMYLEN=20\n",
        "TOTALWIDTH=64\nTOTALHEIGHT=30\nDATAWIDTH=8\nDATAHEIGHT=8\n",
        "TOTALWIDTH=384\nTOTALHEIGHT=168\nDATAWIDTH=360\nDATAHEIGHT=168\n"};
    for (const auto& geometry : geometries) {
        for (float duty : {12.5f, 45.125f}) {
            const std::string what = geometry + std::to_string(duty) + "%";
            // Alpha.ini is rewritten with Limit 30.0, so 45.125 shows the warning line and 12.5
            // does not.
            folder.write("Alpha.ini", "[SECTION]\nMachineName=Alpha\nImageLogoNum=1\n[IMAGE LOGO]\n" + geometry +
                                          "[PerLimit]\nLimit=30.0\n");
            scriptImage(duty, 0);
            auto program = start("");
            ASSERT_TRUE(program);
            PreviewRequest request{folder.path(), folder / "picture.bmp", 1, true};
            auto outcome =
                runPreviewConversion(request, program->state.machine, *program->converter, program->texts);
            ASSERT_TRUE(outcome.converted) << what;
            PreviewWindow window(program->state, outcome);
            window.show();
            std::vector<QWidget*> parts{window.imageBox(), window.dutyLabel(), window.button(0), window.button(1)};
            // The warning line is checked only when it has text.
            if (!window.warningLabel()->text().isEmpty())
                parts.push_back(window.warningLabel());
            for (QWidget* part : parts)
                EXPECT_TRUE(window.rect().contains(part->geometry()))
                    << what << ": " << part->metaObject()->className() << " at " << part->x() << "," << part->y()
                    << " " << part->width() << "x" << part->height() << " in " << window.width() << "x"
                    << window.height();
            for (int index : {0, 1}) {
                for (QWidget* other : parts) {
                    // The two buttons are not tested against each other, only against the picture
                    // and the lines.
                    if (other == window.button(0) || other == window.button(1))
                        continue;
                    EXPECT_FALSE(window.button(index)->geometry().intersects(other->geometry()))
                        << what << ": button " << index << " over " << other->metaObject()->className();
                }
            }
            window.close();
        }
    }
}

} // namespace
} // namespace logo_preparation::testing
