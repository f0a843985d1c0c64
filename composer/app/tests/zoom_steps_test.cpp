#include "composer/app/back_colour.h"
#include "composer/app/tests/zoom_fixture.h"
#include "composer/core/messages.h"

namespace composer::testing {
namespace {

using ZoomStepsTest = ZoomTest;

TEST_F(ZoomStepsTest, StartUpPreparesTheFirstViewHiddenWithTheSelection)
{
    startWithViews();
    ASSERT_TRUE(zoom->isCreated(1));
    EXPECT_FALSE(zoom->isCreated(2));
    EXPECT_FALSE(sub(1).isVisible());
    EXPECT_EQ(sub(1).windowTitle(), "Quorvel 1.5X");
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
        EXPECT_EQ(sub(step.view).pos(), QPoint(40, 30));
        EXPECT_EQ(sub(step.view).logoItem()->width(), step.logoWidth) << step.view;
        EXPECT_EQ(sub(step.view).logoItem()->pos(), QPoint(16 + 8 * step.view, 16 + 8 * step.view)) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(0)->pos(), step.line1) << step.view;
        EXPECT_EQ(sub(step.view).lineItem(1)->pos(), step.line2) << step.view;
    }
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
