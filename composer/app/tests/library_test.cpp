/*
 * Drives the main window's library side through the MainFormTest fixture. Pictures are written
 * into the program's Material folder, the window is started, and files are clicked and selected.
 * The tests then read the module state qj, the message boxes recorded in boxes, the controls' back
 * colours and the canvas logo item. Together they cover the file check, selection into the sample
 * with its marker, the three-deep history, the companion shown while a line is edited, Cancel, the
 * highlight a file click gives and the help window.
 */
#include <QLabel>

#include "composer/app/artwork.h"
#include "composer/app/back_colour.h"
#include "composer/app/library_pictures.h"
#include "composer/app/tests/main_form_fixture.h"
#include "composer/core/messages.h"
#include "platform/qt/help_window.h"
#include "testing/file_contents.h"
#include "testing/hostile_files.h"

namespace composer::testing {
namespace {

using LibraryTest = MainFormTest;

// The back button keeps its look as an int in its "look" property; this turns it back into a
// HistoryLook.
HistoryLook historyLook(QWidget* button) { return static_cast<HistoryLook>(button->property("look").toInt()); }

// Only exact.bmp passes: wide.bmp has 101 columns against the 100 that pass, deep.bmp has depth 4,
// and text.bmp is no picture. Each refused file leaves LogoOk at 0 and exactly one FileCheck box.
TEST_F(LibraryTest, ChecksSizeAndDepthOfAClickedFile)
{
    addPicture("exact.bmp", 100, 100);
    addPicture("wide.bmp", 101, 100);
    addPicture("deep.bmp", 50, 50, 4);
    program.write("Material/text.bmp", "not a picture at all");
    start();
    struct Case {
        const char* file;
        bool passes;
    };
    for (const Case& c : {Case{"exact.bmp", true}, Case{"wide.bmp", false}, Case{"deep.bmp", false},
                          Case{"text.bmp", false}}) {
        // Cleared per case, so a count of one belongs to that file alone.
        boxes.boxes.clear();
        clickFile(c.file);
        EXPECT_EQ(qj.LogoOk, c.passes ? 1 : 0) << c.file;
        if (c.passes) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.file;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.file;
            EXPECT_EQ(boxes.boxes[0].text, message::FileCheck);
        }
    }
    // Text1 keeps the path of the last clicked file even though that file was refused.
    EXPECT_EQ(control<QLineEdit>("Text1")->text().toStdString(), (qj.MaterialDir / "text.bmp").string());
}

// A picture cut short passes the header check, but its missing rows would
// be invented dots in the preview, the rates and the saved logo.
TEST_F(LibraryTest, APictureOrCompanionCutShortIsRefused)
{
    addPicture("good.bmp", 40, 30);
    const auto shortPicture = addPicture("short.bmp", 100, 100);
    // Cutting 700 bytes keeps the header whole but drops pixel rows; pair.bmp itself is whole and
    // is refused only because its companion lost 4 bytes.
    std::filesystem::resize_file(shortPicture, std::filesystem::file_size(shortPicture) - 700);
    addPicture("pair.bmp", 20, 20);
    const auto shortCompanion = addPicture("pair.bmb", 20, 20);
    std::filesystem::resize_file(shortCompanion, std::filesystem::file_size(shortCompanion) - 4);
    start();
    // good.bmp is previewed first, so the 40 by 30 preview checked after each refusal shows that a
    // refused file leaves the preview as it was.
    clickFile("good.bmp");
    for (const char* file : {"short.bmp", "pair.bmp"}) {
        boxes.boxes.clear();
        clickFile(file);
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(message::FileCheck)}) << file;
        EXPECT_EQ(qj.LogoOk, 0) << file;
        EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), QSize(40, 30)) << file;
    }
    click("Command1");
    EXPECT_FALSE(logo()->holdsPicture());
}

// A valid 100 x 100 header before a gigabyte of nothing is refused with the
// file-check message before it is read whole; and whatever stands in a
// companion's place, the click ends at once with that message.
TEST_F(LibraryTest, AHugePictureOrAHostileCompanionIsRefusedAtOnce)
{
    // The first 62 bytes of a real 100 by 100 picture serve as the header placed in front of each
    // hostile file.
    const auto header = ecr_testing::readWholeFile(addPicture("model.bmp", 100, 100)).substr(0, 62);
    ASSERT_TRUE(ecr_testing::putHostile(program / "Material" / "huge.bmp", ecr_testing::HostileForm::HugeSparseFile,
                                        header));
    addPicture("good.bmp", 40, 30);
    addPicture("pair.bmp", 20, 20);
    start();
    clickFile("huge.bmp");
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(message::FileCheck)});
    EXPECT_EQ(qj.LogoOk, 0);
    // Each hostile form takes the companion's place in turn, and meetHostile runs the clicks while
    // that form is in effect; good.bmp is clicked in between, so every round starts from a file
    // that passed.
    for (auto form : ecr_testing::hostileForms()) {
        ASSERT_TRUE(ecr_testing::putHostile(program / "Material" / "pair.bmb", form, header)) << nameOf(form);
        ecr_testing::meetHostile(form, program.path(), [&] {
            clickFile("good.bmp");
            boxes.boxes.clear();
            clickFile("pair.bmp");
            EXPECT_EQ(messages(), std::vector<std::string>{std::string(message::FileCheck)}) << nameOf(form);
            EXPECT_EQ(qj.LogoOk, 0) << nameOf(form);
        });
    }
}

TEST_F(LibraryTest, SelectAfterARefusedFileDoesNothing)
{
    addPicture("good.bmp", 40, 30);
    addPicture("wide.bmp", 120, 30);
    start();
    clickFile("good.bmp");
    clickFile("wide.bmp");
    // Select after a refusal does not fall back to the earlier good file: nothing reaches the
    // canvas and the history stays empty.
    click("Command1");
    EXPECT_FALSE(logo()->holdsPicture());
    EXPECT_EQ(qj.HistCount, 0);
    // The preview keeps what it showed.
    EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), QSize(40, 30));
}

TEST_F(LibraryTest, SelectPutsThePictureIntoTheSampleWithTheMarker)
{
    addPicture("logo.bmp", 40, 30);
    start();
    selectPicture("logo.bmp");
    EXPECT_EQ(logo()->picture().size(), QSize(40, 30));
    EXPECT_EQ(logo()->size(), QSize(40, 30));
    EXPECT_EQ(form->sampleToSave().picture.size(), QSize(40, 30));
    auto* marker = control<QWidget>("Image6");
    EXPECT_TRUE(marker->isVisibleTo(form.get()));
    // No num.dat is written here, so no logo counts as saved yet and the marker shows; the next
    // test is the contrast.
    EXPECT_EQ(marker->pos(), QPoint(1, 1));
    EXPECT_EQ(qj.SelItem, item::Logo);
    // After Select, Command1 is back to button face while the file list is lit.
    EXPECT_EQ(backColourOf(control<QWidget>("Command1")), BackColour::ButtonFace);
    EXPECT_EQ(backColourOf(control<QWidget>("File1")), BackColour::Highlight);
}

TEST_F(LibraryTest, NoMarkerOnceALogoHasBeenSaved)
{
    // A counter file written before the start stands for an earlier save, so the marker stays
    // hidden after Select.
    current.write("num.dat", "0001\r\n");
    addPicture("logo.bmp", 40, 30);
    start();
    selectPicture("logo.bmp");
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
}

TEST_F(LibraryTest, HistoryKeepsTheLastThreeAndStepsBackToOne)
{
    // Sizes tell the pictures apart.
    addPicture("a.bmp", 10, 10);
    addPicture("b.bmp", 20, 20);
    addPicture("c.bmp", 30, 30);
    addPicture("d.bmp", 40, 40);
    start();
    auto* back = control<QWidget>("Image4");
    selectPicture("a.bmp");
    // With a single selection there is nothing to step back to.
    EXPECT_EQ(historyLook(back), HistoryLook::Unavailable);
    selectPicture("b.bmp");
    EXPECT_EQ(historyLook(back), HistoryLook::Ready);
    selectPicture("c.bmp");
    selectPicture("d.bmp");
    // Four selections keep only three, so a.bmp drops out and b.bmp becomes the oldest entry.
    EXPECT_EQ(qj.HistCount, 3);
    EXPECT_EQ(qj.Hist[0], qj.MaterialDir / "b.bmp");

    // Trace: the history holds b, c, d. The first back step shows c (30 by 30) on the canvas and
    // in the preview. The second shows b and makes the button Unavailable. A third leaves b, one
    // entry and no message.
    click("Image4");
    EXPECT_EQ(logo()->picture().size(), QSize(30, 30));
    EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), QSize(30, 30));
    EXPECT_EQ(historyLook(back), HistoryLook::Ready);
    click("Image4");
    EXPECT_EQ(logo()->picture().size(), QSize(20, 20));
    EXPECT_EQ(historyLook(back), HistoryLook::Unavailable);
    click("Image4");
    EXPECT_EQ(logo()->picture().size(), QSize(20, 20));
    EXPECT_EQ(qj.HistCount, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(LibraryTest, AVanishedHistoryFileKeepsThePictures)
{
    addPicture("a.bmp", 10, 10);
    auto gone = addPicture("b.bmp", 20, 20);
    addPicture("c.bmp", 30, 30);
    start();
    selectPicture("a.bmp");
    selectPicture("b.bmp");
    selectPicture("c.bmp");
    // b.bmp vanishes after entering the history, so the back step fails with FileCheck, and both
    // the canvas and the saved sample keep c.bmp's 30 by 30.
    std::filesystem::remove(gone);
    click("Image4");
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(message::FileCheck)});
    EXPECT_EQ(logo()->picture().size(), QSize(30, 30));
    EXPECT_EQ(form->sampleToSave().picture.size(), QSize(30, 30));
}

TEST_F(LibraryTest, TheCompanionStandsInWhileALineIsEdited)
{
    addPicture("logo.bmp", 40, 30);
    // The companion's name in another case, and of another size to tell it.
    QImage companion = framedPicture(12, 12);
    ASSERT_TRUE(companion.save(QString::fromStdString((program / "Material" / "LOGO.BMB").string()), "BMP"));
    addPicture("plain.bmp", 24, 24);
    start();
    selectPicture("logo.bmp");
    // Selecting a line puts the 12 by 12 companion on the canvas and into sampleShown, while
    // sampleToSave keeps the 40 by 30 picture; Label4 puts the picture back on the canvas.
    click("Label5");
    EXPECT_EQ(logo()->picture().size(), QSize(12, 12));
    EXPECT_EQ(form->sampleShown().picture.size(), QSize(12, 12));
    // What is saved is always the picture itself.
    EXPECT_EQ(form->sampleToSave().picture.size(), QSize(40, 30));
    click("Label4");
    EXPECT_EQ(logo()->picture().size(), QSize(40, 30));
    // Without a companion the picture is its own.
    selectPicture("plain.bmp");
    // plain.bmp has no companion, so selecting a line leaves its own 24 by 24 on the canvas.
    click("Label6");
    EXPECT_EQ(logo()->picture().size(), QSize(24, 24));
}

TEST_F(LibraryTest, CancelTakesThePictureOutAndBackBringsItBack)
{
    addPicture("a.bmp", 10, 10);
    addPicture("b.bmp", 20, 20);
    start();
    selectPicture("a.bmp");
    selectPicture("b.bmp");
    // Cancel empties the canvas and the saved sample's picture and hides the marker; the history
    // still holds a and b, so the back step brings a.bmp's 10 by 10.
    click("Command14");
    EXPECT_FALSE(logo()->holdsPicture());
    EXPECT_TRUE(form->sampleToSave().picture.isNull());
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    click("Image4");
    EXPECT_EQ(logo()->picture().size(), QSize(10, 10));
}

TEST_F(LibraryTest, ClickingAFileWhileALineIsSelectedLightsTheLogoButKeepsTheSelection)
{
    addPicture("a.bmp", 10, 10);
    start();
    click("Label6");
    clickFile("a.bmp");
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Label6")), BackColour::ButtonFace);
    EXPECT_EQ(backColourOf(control<QWidget>("Command1")), BackColour::Highlight);
}

TEST_F(LibraryTest, EveryMouseClickOnAFileChecksItOnce)
{
    addPicture("a.bmp", 10, 10);
    addPicture("wide.bmp", 120, 10);
    start();
    auto* list = control<QListWidget>("File1");
    // Each click is a left-button click at the item's centre, sent to the list's viewport.
    auto clickWithMouse = [&](const QString& name) {
        QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    clickWithMouse("wide.bmp");
    EXPECT_EQ(messages().size(), 1u);
    // The same refused file clicked again is checked again, taking the count from 1 to 2; the good
    // a.bmp adds none.
    clickWithMouse("wide.bmp");
    EXPECT_EQ(messages().size(), 2u);
    clickWithMouse("a.bmp");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(qj.LogoOk, 1);
    // The file already chosen, clicked again after a line was selected,
    // lights the logo again.
    click("Label6");
    clickWithMouse("a.bmp");
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Label6")), BackColour::ButtonFace);
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(LibraryTest, HelpOpensThePageInAHelpWindow)
{
    // The page's title element is what the help window must show as its title.
    program.write("QuorvelHelp.htm", "<html><head><title>Quorvel Help</title></head><body>Help</body></html>");
    start();
    click("Image7");
    platform::HelpWindow* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<platform::HelpWindow*>(window))
            help = found;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Quorvel Help");
    // Deleted here, so no help window is left among the top-level widgets for later tests.
    delete help;
}

TEST(LibraryPictures, CompanionNameEndsInB)
{
    // Only the extension's last letter is replaced, by a lowercase b, and the rest keeps its case:
    // LOGO.BMP gives LOGO.BMb.
    EXPECT_EQ(companionNameOf("/p/Material/logo.bmp"), std::filesystem::path("/p/Material/logo.bmb"));
    EXPECT_EQ(companionNameOf("/p/Material/LOGO.BMP"), std::filesystem::path("/p/Material/LOGO.BMb"));
}

} // namespace
} // namespace composer::testing
