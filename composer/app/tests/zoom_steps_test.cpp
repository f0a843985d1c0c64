/*
 * Steps through the zoom views, 1.5X, 2X, 2.5X and 3X, and back to the main window. It checks
 * which window shows, how each step scales and rounds, which fonts, pictures and captions each
 * view gets, and what 1X lights on return. startWithViews makes the main window and ZoomViews with
 * Sub1 built hidden; zoomIn and zoomOut press a window's zoom buttons, and visibleViews lists the
 * windows on show. Selection and style values pass between the windows through qj.
 */
#include "composer/app/back_colour.h"
#include "composer/app/tests/zoom_fixture.h"
#include "composer/core/messages.h"

namespace composer::testing {
namespace {

using ZoomStepsTest = ZoomTest;

TEST_F(ZoomStepsTest, StartUpPreparesTheFirstViewHiddenWithTheSelection)
{
    startWithViews();
    // Sub1 exists from the start but stays hidden, and Sub2 is not yet made.
    ASSERT_TRUE(zoom->isCreated(1));
    EXPECT_FALSE(zoom->isCreated(2));
    EXPECT_FALSE(sub(1).isVisible());
    EXPECT_EQ(sub(1).windowTitle(), "Quorvel 1.5X");
    // The logo is the first selection: Label4 is lit and only the logo item is enabled.
    EXPECT_EQ(backColourOf(in<QWidget>(sub(1), "Label4")), BackColour::Highlight);
    for (const char* selector : {"Label5", "Label6", "Label7"})
        EXPECT_EQ(backColourOf(in<QWidget>(sub(1), selector)), BackColour::ButtonFace) << selector;
    EXPECT_TRUE(sub(1).logoItem()->isEnabled());
    for (int line = 0; line < 3; ++line)
        EXPECT_FALSE(sub(1).lineItem(line)->isEnabled());
}

TEST_F(ZoomStepsTest, EachStepScalesAndRoundsDownAndOneWindowIsOnShowWhereTheLastStood)
{
    addPicture("wide.bmp", 99, 40);
    startWithViews();
    selectPicture("wide.bmp");
    form->move(40, 30);
    line(1)->move(101, -1);
    line(2)->move(3, 250);
    struct Expected {
        int view;
        int logoWidth;
        QPoint line1;
        QPoint line2;
    };
    // Up: 99 -> 148 -> 197 -> 246 -> 295; back down the ratios are not exact
    // inverses and every step rounds down.
    const Expected up[] = {{1, 148, {151, -2}, {4, 375}}, {2, 197, {201, -3}, {5, 500}},
                           {3, 246, {251, -4}, {6, 625}}, {4, 295, {301, -5}, {7, 750}}};
    for (const Expected& step : up) {
        zoomIn(step.view - 1);
        EXPECT_EQ(visibleViews(), std::vector<int>{step.view});
        // Each view opens where the main window stood, at (40, 30), and the window it came from is
        // hidden.
        EXPECT_EQ(sub(step.view).pos(), QPoint(40, 30));
        EXPECT_EQ(sub(step.view).logoItem()->width(), step.logoWidth) << step.view;
        // The logo's place is not scaled but set per view as 16 + 8 × view, from 24 at 1.5X to 48
        // at 3X.
        EXPECT_EQ(sub(step.view).logoItem()->pos(), QPoint(16 + 8 * step.view, 16 + 8 * step.view)) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(0)->pos(), step.line1) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(1)->pos(), step.line2) << step.view;
    }
    // Coming down, 295 gives 245 rather than the 246 of the way up, and 2X and 1.5X carry that
    // one-dot loss as 196 and 147.
    const Expected down[] = {{3, 245, {250, -5}, {5, 625}}, {2, 196, {200, -4}, {4, 500}},
                             {1, 147, {150, -3}, {3, 375}}};
    for (const Expected& step : down) {
        zoomOut(step.view + 1);
        EXPECT_EQ(visibleViews(), std::vector<int>{step.view});
        EXPECT_EQ(sub(step.view).logoItem()->width(), step.logoWidth) << step.view;
        EXPECT_EQ(sub(step.view).logoItem()->pos(), QPoint(16 + 8 * step.view, 16 + 8 * step.view)) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(0)->pos(), step.line1) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(1)->pos(), step.line2) << step.view;
    }
    zoomOut(1);
    EXPECT_EQ(visibleViews(), std::vector<int>{0});
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    EXPECT_EQ(line(1)->pos(), QPoint(100, -3)); // -3 x 0.667 = -2.001
    EXPECT_EQ(line(2)->pos(), QPoint(2, 250));
    // The main window's logo takes its picture's own size again.
    EXPECT_EQ(logo()->size(), QSize(99, 40));
    EXPECT_EQ(logo()->pos(), QPoint(16, 16));
}

} // namespace
} // namespace composer::testing

namespace composer::testing {
namespace {

TEST_F(ZoomStepsTest, PointSizesComeFromTheOneXSizesWhateverTheWay)
{
    startWithViews();
    qj.FSize = {24, 9, 11};
    qj.Bold[0] = style::On;
    qj.Italic[1] = 5;  // neither off nor on: the label keeps its italic
    qj.FCharset[0] = 128;
    const double expected[4][3] = {{36, 13, 16}, {48, 18, 22}, {60, 22, 27}, {72, 27, 33}};
    for (int view = 1; view <= 4; ++view) {
        zoomIn(view - 1);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(sub(view).lineItem(line)->lineFont().pointSize, expected[view - 1][line]) << view << line;
        qj.FCharset[0] = 2;  // later steps in carry the newer set
    }
    zoomOut(4);
    zoomOut(3);
    // Back at 1.5X, Sub1 still shows 36, 13 and 16, the sizes made from 1X, not sizes scaled back
    // from 2X.
    zoomOut(2);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(sub(1).lineItem(line)->lineFont().pointSize, expected[0][line]) << line;
    const SampleFont& first = sub(1).lineItem(0)->lineFont();
    EXPECT_EQ(first.name, qj.FName[0]);
    EXPECT_EQ(first.bold, style::On);
    EXPECT_EQ(sub(1).lineItem(1)->lineFont().italic, style::Off);
    // Zooming out leaves the set the step in gave.
    EXPECT_EQ(sub(1).lineItem(0)->characterSet(), 128);
    EXPECT_EQ(sub(2).lineItem(0)->characterSet(), 2);
}

TEST_F(ZoomStepsTest, ALineSelectedAtOneXShowsTheCompanionAndOnlyItsLabelIsOpen)
{
    addPicture("logo.bmp", 20, 20);
    QImage companion = framedPicture(12, 12);
    ASSERT_TRUE(companion.save(QString::fromStdString((program / "Material" / "logo.bmb").string()), "BMP"));
    startWithViews();
    selectPicture("logo.bmp");
    entryBox(2)->setText("Fresh");
    click("Label6");
    zoomIn(0);
    EXPECT_EQ(sub(1).logoItem()->picture().size(), QSize(12, 12));
    EXPECT_EQ(sub(1).logoCompanion().size(), QSize(12, 12));
    EXPECT_EQ(sub(1).logoPicture().size(), QSize(20, 20));
    EXPECT_EQ(sub(1).lineItem(1)->caption(), "Fresh");
    EXPECT_EQ(backColourOf(in<QWidget>(sub(1), "Label6")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(in<QWidget>(sub(1), "Label4")), BackColour::ButtonFace);
    EXPECT_FALSE(sub(1).logoItem()->isEnabled());
    EXPECT_TRUE(sub(1).lineItem(1)->isEnabled());
    EXPECT_FALSE(sub(1).lineItem(0)->isEnabled());
    // The main window's marker and frames were hidden on the way up.
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    EXPECT_FALSE(line(2)->framed());
}

// Every line written back counts as a change, unchanged texts too, so
// before the first save the marker ends beside line 3.
TEST_F(ZoomStepsTest, BackAtOneXTheMarkerComesBackToLineThree)
{
    startWithViews();
    entryBox(1)->setText("Hello");
    zoomIn(0);
    sub(1).lineItem(2)->move(30, 150);
    zoomOut(1);
    // Sub1's (30, 150) comes down as 30 × 0.667 = 20.01 → 20 and 150 × 0.667 = 100.05 → 100.
    ASSERT_EQ(line(3)->pos(), QPoint(20, 100));
    EXPECT_TRUE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    EXPECT_EQ(control<QWidget>("Image6")->pos(), QPoint(5, 85));
    EXPECT_TRUE(line(3)->framed());
    EXPECT_FALSE(line(1)->framed());
    EXPECT_EQ(line(1)->caption(), "Hello");
}

TEST_F(ZoomStepsTest, ZoomingInAgainLightsOnlyTheCurrentSelection)
{
    startWithViews();
    zoomIn(0);
    zoomIn(1);
    zoomOut(2);
    QTest::mouseClick(in<QWidget>(sub(1), "Label7"), Qt::LeftButton);
    zoomIn(1);
    for (const char* selector : {"Label4", "Label5", "Label6"})
        EXPECT_EQ(backColourOf(in<QWidget>(sub(2), selector)), BackColour::ButtonFace) << selector;
    // Sub2 was made on the first trip, yet stepping in again lights only Label7, the selection
    // made in Sub1.
    EXPECT_EQ(backColourOf(in<QWidget>(sub(2), "Label7")), BackColour::Highlight);
}

TEST_F(ZoomStepsTest, TheStepTo2Point5NeedsAScreen1024Wide)
{
    for (int width : {1023, 1024}) {
        platform::MessageBoxRecorder recorder;
        // zoom is dropped before form, as in the fixture, and qj is reset so each width starts
        // afresh.
        zoom.reset();
        form.reset();
        qj = QjState();
        startWithViews(width);
        zoomIn(0);
        zoomIn(1);
        zoomIn(2);
        if (width == 1023) {
            // At 1023 wide, the step from 2X is refused with one box, 2X stays on show and Sub3 is
            // never made.
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(recorder.boxes[0].text, message::ScreenBeyond1024);
            EXPECT_EQ(recorder.boxes[0].title, "Quorvel");
            EXPECT_EQ(visibleViews(), std::vector<int>{2});
            EXPECT_FALSE(zoom->isCreated(3));
        } else {
            EXPECT_TRUE(recorder.boxes.empty());
            EXPECT_EQ(visibleViews(), std::vector<int>{3});
            // No check on the way to 3X.
            zoomIn(3);
            EXPECT_EQ(visibleViews(), std::vector<int>{4});
        }
    }
}

TEST_F(ZoomStepsTest, BackAtOneXTheControlsOfTheSelectionAreLit)
{
    addPicture("logo.bmp", 20, 20);
    startWithViews();
    selectPicture("logo.bmp");
    entryBox(1)->setText("Hello");
    zoomIn(0);
    QTest::mouseClick(in<QWidget>(sub(1), "Label4"), Qt::LeftButton);
    zoomOut(1);
    // With the logo selected, the return to 1X lights File1 and gives Combo1 WindowBackground.
    EXPECT_EQ(backColourOf(control<QWidget>("File1")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Combo1")), BackColour::WindowBackground);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::Highlight);
    EXPECT_TRUE(logo()->isEnabled());
    zoomIn(0);
    QTest::mouseClick(in<QWidget>(sub(1), "Label6"), Qt::LeftButton);
    zoomOut(1);
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(backColourOf(control<QWidget>("Text3")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Text2")), BackColour::WindowBackground);
    EXPECT_EQ(backColourOf(control<QWidget>("File1")), BackColour::WindowBackground);
    EXPECT_EQ(backColourOf(control<QWidget>("Combo1")), BackColour::FontLists);
    EXPECT_EQ(backColourOf(control<QWidget>("Combo2")), BackColour::FontLists);
    EXPECT_EQ(backColourOf(control<QWidget>("Label6")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::ButtonFace);
    EXPECT_FALSE(logo()->isEnabled());
    EXPECT_TRUE(line(2)->isEnabled());
    // The entry boxes got the captions back, and the preview the logo.
    EXPECT_EQ(entryBox(1)->text(), "Hello");
    EXPECT_EQ(logo()->picture().size(), QSize(20, 20));
}

} // namespace
} // namespace composer::testing
