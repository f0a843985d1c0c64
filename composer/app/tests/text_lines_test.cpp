/*
 * Drives the main window's three text lines through their entry boxes, selector labels, style
 * buttons and font lists, then reads back qj, the captions and the sample. Each test begins with
 * start(); those that send keys also call showActive(). The tests pin the 26-character limit, what
 * a selection lights and enables, and the rule that styles, sizes and fonts change only the
 * selected line.
 */
#include <QClipboard>
#include <QLabel>

#include "composer/app/back_colour.h"
#include "composer/app/tests/main_form_fixture.h"
#include "composer/core/messages.h"

namespace composer::testing {
namespace {

using TextLinesTest = MainFormTest;

// Forty distinct characters, so a cut shows which end was kept: left(26) is exactly a to z.
const QString kForty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

TEST_F(TextLinesTest, APasteOfFortyCharactersKeepsTwentySixAfterOneMessage)
{
    start();
    showActive();
    QLineEdit* box = entryBox(1);
    box->setFocus();
    QApplication::clipboard()->setText(kForty);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // A paste of 40 is cut rather than refused: there is one message, and both the box and the
    // caption keep the first 26.
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(message::TooManyCharacters)});
    EXPECT_EQ(box->text(), kForty.left(26));
    EXPECT_EQ(line(1)->caption(), kForty.left(26));
}

TEST_F(TextLinesTest, TheTwentySeventhTypedCharacterIsRefusedOnce)
{
    start();
    showActive();
    QLineEdit* box = entryBox(3);
    box->setFocus();
    QTest::keyClicks(box, kForty.left(26));
    // Exactly 26 gives no message; only the 27th key gives one, and the caption stays at 26.
    EXPECT_TRUE(messages().empty());
    QTest::keyClicks(box, "Z");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(line(3)->caption(), kForty.left(26));
}

TEST_F(TextLinesTest, CharactersBeyondSixteenBitsCountOnce)
{
    start();
    QString text;
    // Each emoji is one code point but two UTF-16 units, so 27 of them are 54 units; ending at 26
    // code points shows that the limit counts characters.
    for (int i = 0; i < 27; ++i)
        text += QString::fromUcs4(U"\U0001F600", 1);
    // setText, with no focus or keys, still meets the limit and its message.
    entryBox(1)->setText(text);
    EXPECT_EQ(entryBox(1)->text().toUcs4().size(), 26);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(TextLinesTest, EmptyingABoxEmptiesItsLine)
{
    start();
    entryBox(2)->setText("Open daily");
    EXPECT_EQ(line(2)->caption(), "Open daily");
    entryBox(2)->clear();
    EXPECT_EQ(line(2)->caption(), "");
}

TEST_F(TextLinesTest, SelectingALineLightsItAndMarksItBeforeTheFirstSave)
{
    start();
    click("Label6");
    EXPECT_EQ(qj.SelItem, item::Line2);
    for (const char* name : {"Label4", "Label5", "Label7"})
        EXPECT_EQ(backColourOf(control<QWidget>(name)), BackColour::ButtonFace) << name;
    EXPECT_EQ(backColourOf(control<QWidget>("Label6")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Text3")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Combo1")), BackColour::FontLists);
    EXPECT_EQ(backColourOf(control<QWidget>("File1")), BackColour::WindowBackground);
    EXPECT_TRUE(line(2)->isEnabled());
    EXPECT_FALSE(line(1)->isEnabled());
    EXPECT_FALSE(logo()->isEnabled());
    EXPECT_EQ(control<QWidget>("Image6")->pos(), QPoint(1, 57));
    EXPECT_TRUE(line(2)->framed());
    EXPECT_FALSE(line(1)->framed());
    // Selecting the logo hides marker and frames whatever the number.
    click("Label4");
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    EXPECT_FALSE(line(2)->framed());
}

TEST_F(TextLinesTest, AfterTheFirstSaveSelectingALineNeitherMarksNorFrames)
{
    // With num.dat written before start(), the program starts past its first save.
    current.write("num.dat", "0001\r\n");
    start();
    click("Label6");
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    EXPECT_FALSE(line(2)->framed());
}

TEST_F(TextLinesTest, ClickingIntoABoxShowsTheLineInTheListsAndRemembersThem)
{
    start();
    QTest::mouseClick(entryBox(2), Qt::LeftButton);
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(control<QComboBox>("Combo2")->currentText(), "18");
    EXPECT_EQ(qj.CurSizeText, "18");
    EXPECT_EQ(qj.CurFontText, qj.FName[1]);
    EXPECT_EQ(backColourOf(control<QWidget>("Text3")), BackColour::Highlight);
}

TEST_F(TextLinesTest, TypingIntoABoxMakesTheLineTheItemWithoutRelighting)
{
    start();
    showActive();
    QTest::keyClicks(entryBox(3), "x");
    EXPECT_EQ(qj.SelItem, item::Line3);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::Highlight);
    EXPECT_TRUE(logo()->isEnabled());
    EXPECT_FALSE(line(3)->isEnabled());
    EXPECT_EQ(qj.CurSizeText, "12");
}

TEST_F(TextLinesTest, StyleButtonsToggleTheSelectedLineOnly)
{
    start();
    auto* bold = control<QWidget>("ImageB");
    // With the logo selected nothing changes.
    click("ImageB");
    EXPECT_EQ(qj.Bold, (std::array<int, 3>{style::Off, style::Off, style::Off}));
    click("Label6");
    click("ImageB");
    // Each click flips the selected line's flag between On and Off, and styleOn follows it.
    EXPECT_EQ(qj.Bold[1], style::On);
    EXPECT_TRUE(bold->property("styleOn").toBool());
    click("ImageB");
    EXPECT_EQ(qj.Bold[1], style::Off);
    EXPECT_FALSE(bold->property("styleOn").toBool());
    click("ImageU");
    EXPECT_EQ(qj.Under[1], style::On);
    // Another line shows its own flags.
    click("Label5");
    EXPECT_FALSE(control<QWidget>("ImageU")->property("styleOn").toBool());
    // A flag of another value stays as it is.
    qj.Italic[0] = 7;
    click("ImageI");
    EXPECT_EQ(qj.Italic[0], 7);
}

TEST_F(TextLinesTest, SizesAndFontsGoToTheSelectedLine)
{
    start();
    auto* sizes = control<QComboBox>("Combo2");
    auto* fonts = control<QComboBox>("Combo1");
    // With the logo selected the lists change no line.
    emit sizes->activated(0);
    // With the logo selected, an activated size reaches no line.
    EXPECT_EQ(qj.FSize, (std::array<double, 3>{24, 18, 12}));
    click("Label7");
    sizes->setCurrentIndex(0);
    emit sizes->activated(0);
    EXPECT_EQ(qj.FSize[2], 8);
    EXPECT_EQ(form->sampleShown().lines[2].font.pointSize, 8);
    const int dejaVu = fonts->findText("DejaVu Sans");
    // findText gives -1 when the font is not installed, which stops the test.
    ASSERT_GE(dejaVu, 0);
    fonts->setCurrentIndex(dejaVu);
    emit fonts->activated(dejaVu);
    EXPECT_EQ(qj.FName[2], "DejaVu Sans");
    EXPECT_EQ(qj.FCharset[2], 0);
    EXPECT_EQ(control<QLineEdit>("Text17")->text(), "0");
}

TEST_F(TextLinesTest, TypingIntoAListPutsTheRememberedTextBack)
{
    start();
    showActive();
    QTest::mouseClick(entryBox(1), Qt::LeftButton);
    auto* sizes = control<QComboBox>("Combo2");
    sizes->setFocus();
    QTest::keyClicks(sizes, "7");
    EXPECT_EQ(sizes->currentText(), "24");
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Text15"));
    auto* fonts = control<QComboBox>("Combo1");
    fonts->setFocus();
    QTest::keyClicks(fonts, "q");
    EXPECT_EQ(fonts->currentText(), qj.CurFontText);
    EXPECT_EQ(qj.FSize[0], 24);
}

} // namespace
} // namespace composer::testing
