/*
 * Tests the movement and zoom arithmetic with no window involved. dragDelta turns a mouse distance
 * in twips into whole dots, and dragStep moves from a drag start and clamps to the limits
 * dragLimits gives per view and item. nudgeForKey and nudged handle shift-arrows, and isMovable
 * decides which item may move. The zoom helpers scale positions and point sizes between views 0 to
 * 4 and check the screen width.
 */
#include "composer/core/movement.h"

#include <gtest/gtest.h>

#include "composer/core/zoom.h"

namespace composer {
namespace {

TEST(DragDelta, RoundsTheTwipsAndThenDownToWholeDots)
{
    // The second value is subtracted from the first, the difference is rounded half to even, then
    // divided by 15 and rounded down. 15.5 - 1 = 14.5 rounds to 14, which gives 0, and -16 gives
    // floor(-16 / 15) = -2.
    EXPECT_EQ(dragDelta(14, 0), 0);
    EXPECT_EQ(dragDelta(15, 0), 1);
    EXPECT_EQ(dragDelta(29, 0), 1);
    EXPECT_EQ(dragDelta(-1, 0), -1);
    EXPECT_EQ(dragDelta(-15, 0), -1);
    EXPECT_EQ(dragDelta(-16, 0), -2);
    EXPECT_EQ(dragDelta(14.5, 0), 0);   // 14.5 -> 14 (halves to even)
    EXPECT_EQ(dragDelta(15.5, 1), 0);   // 14.5 -> 14
    EXPECT_EQ(dragDelta(-0.5, 0), 0);   // -0.5 -> 0
    EXPECT_EQ(dragDelta(-1.5, 0), -1);  // -1.5 -> -2
}

TEST(RoundHalfEven, TakesHalvesToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(7.4999), 7);
}

TEST(DragStep, ClampsTheMainWindowsLimits)
{
    const DragLimits logo = dragLimits(0, item::Logo);
    // The logo's limits in the main view are 8 and 272 across. 270 plus 45 twips (3 dots) would be
    // 273, so it stops at 272.
    EXPECT_EQ(dragStep({40, 40}, -3000, -3000, 0, 0, logo), QPoint(8, 8));
    EXPECT_EQ(dragStep({270, 50}, 45, 0, 0, 0, logo), QPoint(272, 50));
    EXPECT_EQ(dragStep({40, 40}, -3000, -3000, 0, 0, dragLimits(0, item::Line1)), QPoint(0, 0));
    // The lowest top is 130 for Line2 but 120 for Line1 and Line3; a Line1 left of 36 is still
    // inside its limits.
    EXPECT_EQ(dragStep({16, 125}, 0, 300, 0, 0, dragLimits(0, item::Line2)), QPoint(16, 130));
    EXPECT_EQ(dragStep({16, 125}, 0, 300, 0, 0, dragLimits(0, item::Line1)), QPoint(16, 120));
    EXPECT_EQ(dragStep({16, 125}, 0, 300, 0, 0, dragLimits(0, item::Line3)), QPoint(16, 120));
    EXPECT_EQ(dragStep({16, 40}, 300, 0, 0, 0, dragLimits(0, item::Line1)).x(), 36);
}

TEST(DragStep, WritesOnlyTheAxisThatMoved)
{
    const DragLimits line = dragLimits(0, item::Line1);
    // x -5 is below Line1's limit of 0 yet stays, because only an axis that moved is written. 100
    // twips down is 6 dots, which gives 46.
    EXPECT_EQ(dragStep({-5, 40}, 100, 200, 100, 100, line), QPoint(-5, 46));  // vertical only
    // 85 - 100 = -15 twips, one dot left: -6 is clamped to 0.
    EXPECT_EQ(dragStep({-5, 40}, 85, 100, 100, 100, line), QPoint(0, 40));    // one dot left
    EXPECT_EQ(dragStep({16, 40}, 114, 100, 100, 100, line), QPoint(16, 40));  // 14 twips
    EXPECT_EQ(dragStep({16, 40}, 99, 100, 100, 100, line), QPoint(15, 40));   // 1 twip left
}

TEST(DragLimits, ZoomWindowsHaveTheirOwn)
{
    EXPECT_EQ(dragStep({0, 0}, 99999, 99999, 0, 0, dragLimits(1, item::Logo)), QPoint(420, 185));
    // In view 2, x tries to go below 0 and stops at 0. 5 plus 251 dots would be 256, so y stops at
    // 250.
    EXPECT_EQ(dragStep({5, 5}, -100, 251 * 15, 0, 0, dragLimits(2, item::Logo)), QPoint(0, 250));
    // x 600 stays as it is, since x did not move; 30 twips is 2 dots, which gives 7.
    EXPECT_EQ(dragStep({600, 5}, 0, 30, 0, 0, dragLimits(2, item::Logo)), QPoint(600, 7));
    EXPECT_EQ(dragLimits(3, item::Line1).maxTop, 320);
    EXPECT_EQ(dragLimits(3, item::Logo).maxTop, 310);
    EXPECT_EQ(dragLimits(3, item::Line2).maxTop, 310);
    EXPECT_EQ(dragLimits(4, item::Line3).maxTop, 390);
    EXPECT_EQ(dragLimits(4, item::Line1).maxTop, 380);
    EXPECT_EQ(dragLimits(4, item::Logo).maxLeft, 850);
}

TEST(Nudge, OnlyShiftAloneWithAnArrow)
{
    // Only Shift alone with an arrow gives a nudge; Ctrl or Alt added, or a key that is not an
    // arrow (65), give none.
    EXPECT_EQ(nudgeForKey(key::Up, shift::Shift), Nudge::Up);
    EXPECT_EQ(nudgeForKey(key::Right, shift::Shift), Nudge::Right);
    EXPECT_EQ(nudgeForKey(key::Down, shift::Shift), Nudge::Down);
    EXPECT_EQ(nudgeForKey(key::Left, shift::Shift), Nudge::Left);
    EXPECT_FALSE(nudgeForKey(key::Up, 0));
    EXPECT_FALSE(nudgeForKey(key::Up, shift::Shift | shift::Ctrl));
    EXPECT_FALSE(nudgeForKey(key::Up, shift::Shift | shift::Alt));
    EXPECT_FALSE(nudgeForKey(65, shift::Shift));

    QPoint position(5, 40);
    for (int i = 0; i < 10; ++i)
        position = nudged(position, Nudge::Left);
    EXPECT_EQ(position, QPoint(-5, 40));  // no limits
    EXPECT_EQ(nudged(QPoint(0, 0), Nudge::Up), QPoint(0, -1));
    EXPECT_EQ(nudged(QPoint(0, 0), Nudge::Down), QPoint(0, 1));
    EXPECT_EQ(nudged(QPoint(0, 0), Nudge::Right), QPoint(1, 0));
}

TEST(IsMovable, NeedsTheSelectionAndContent)
{
    // The arguments are the item, the selected item, whether a picture is shown and the line's
    // caption.
    EXPECT_TRUE(isMovable(item::Logo, item::Logo, true, {}));
    EXPECT_FALSE(isMovable(item::Logo, item::Logo, false, {}));
    EXPECT_FALSE(isMovable(item::Logo, item::Line1, true, {}));
    EXPECT_TRUE(isMovable(item::Line2, item::Line2, false, "x"));
    EXPECT_FALSE(isMovable(item::Line2, item::Line2, true, ""));
    EXPECT_FALSE(isMovable(item::Line2, item::Line3, true, "x"));
}

// A value carried up to 3X and back down, step by step.
std::vector<int> upAndDown(int value)
{
    std::vector<int> values;
    for (int view = 0; view < 4; ++view)
        values.push_back(value = scaledValue(value, zoomStep(view, true).ratio));
    for (int view = 4; view > 0; --view)
        values.push_back(value = scaledValue(value, zoomStep(view, false).ratio));
    return values;
}

TEST(Zoom, PositionsShrinkByTheirRoundingOnTheWayBack)
{
    // Each result is rounded down, so 99 x 1.5 = 148.5 gives 148 and the value ends at 98 after
    // the round trip. 100 comes back unchanged.
    EXPECT_EQ(upAndDown(99), (std::vector<int>{148, 197, 246, 295, 245, 196, 147, 98}));
    EXPECT_EQ(upAndDown(100), (std::vector<int>{150, 200, 250, 300, 250, 200, 150, 100}));
    EXPECT_EQ(scaledValue(250, 1.2), 300);
    EXPECT_EQ(scaledValue(101, 1.5), 151);
    // 151 x 0.667 = 100.717 gives 100, and -1 x 1.5 = -1.5 gives -2: rounding is always downward.
    EXPECT_EQ(scaledValue(151, 0.667), 100);
    EXPECT_EQ(scaledValue(3, 1.5), 4);
    EXPECT_EQ(scaledValue(4, 0.667), 2);
    EXPECT_EQ(scaledValue(-1, 1.5), -2);
}

TEST(Zoom, PointSizesComeFromTheOneTimesSizes)
{
    // The 24-point row gives the factors 1.5, 2, 2.5 and 3 for views 1 to 4. Fractions are
    // dropped: 9 x 1.5 = 13.5 gives 13, and 11 x 2.5 = 27.5 gives 27.
    const int expected[][4] = {{36, 48, 60, 72}, {27, 36, 45, 54}, {18, 24, 30, 36}, {13, 18, 22, 27}, {16, 22, 27, 33}};
    const double sizes[] = {24, 18, 12, 9, 11};
    for (int s = 0; s < 5; ++s)
        for (int view = 1; view <= 4; ++view)
            EXPECT_EQ(zoomPointSize(sizes[s], zoomStep(view - 1, true).fontFactor), expected[s][view - 1]);
    // A step down carries the factor of the view it lands on: down from 4 gives view 3's 2.5.
    EXPECT_EQ(zoomStep(4, false).fontFactor, 2.5);
    EXPECT_EQ(zoomStep(3, false).fontFactor, 2);
}

TEST(Zoom, StepsKnowTheirTargetsAndWhatTheyCopy)
{
    const ZoomStep in = zoomStep(2, true);
    EXPECT_EQ(in.to, 3);
    EXPECT_EQ(in.ratio, 1.25);
    EXPECT_TRUE(in.setsCharset);
    EXPECT_TRUE(in.copiesPictures);
    const ZoomStep out = zoomStep(1, false);
    EXPECT_EQ(out.to, 0);
    EXPECT_EQ(out.ratio, 0.667);
    EXPECT_FALSE(out.setsCharset);
    EXPECT_FALSE(out.copiesPictures);
    // At 3X there is no further step in, and at 1X none out; both stay where they are.
    EXPECT_EQ(zoomStep(4, true).to, 4);  // no step beyond 3X
    EXPECT_EQ(zoomStep(0, false).to, 0);
}

TEST(Zoom, ScreenWidthChecks)
{
    // The screen's width in twips, twips per pixel and the pixels needed: 800 x 15 exactly is
    // enough, one pixel less is not.
    EXPECT_TRUE(screenWideEnough(800 * 15, 15, 800));
    EXPECT_FALSE(screenWideEnough(799 * 15, 15, 800));
    EXPECT_TRUE(screenWideEnough(1024 * 15, 15, 1024));
    EXPECT_FALSE(screenWideEnough(1023 * 15, 15, 1024));
}

} // namespace
} // namespace composer
