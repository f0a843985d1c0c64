/*
 * Tests ItemMover against FakeItems, which stands in for a view's four items without a window. The
 * mover takes the shared QjState for the selection and the drag state, a view number (0 for the
 * main view, 1 for a zoom view further down), and the MovableItems it moves. Every position it
 * changes ends up in the fake's array, where the tests read it. The tests cover which item may
 * move, shift-arrow nudges, and a left-button drag from press to release.
 */
#include "composer/core/item_mover.h"

#include <gtest/gtest.h>

#include <array>

namespace composer {
namespace {

// A view's four items without a window: positions, a picture flag and captions.
class FakeItems final : public MovableItems {
public:
    QPoint itemPosition(int itemNumber) const override { return positions[index(itemNumber)]; }
    void moveItem(int itemNumber, QPoint position) override { positions[index(itemNumber)] = position; }
    bool logoHasPicture() const override { return picture; }
    // The captions are indexed by line directly; the empty second one makes Line2 an item with no
    // content.
    QString lineCaption(int line) const override { return captions[static_cast<std::size_t>(line)]; }

    // Indexed from item::Logo upward, so positions[1] is Line1.
    std::array<QPoint, 4> positions{QPoint(16, 16), QPoint(16, 40), QPoint(16, 72), QPoint(16, 96)};
    bool picture = true;
    std::array<QString, 3> captions{"Welcome", "", "Thank you"};

private:
    // Maps item numbers item::Logo..item::Line3 to 0..3; any other number would index outside the
    // arrays.
    static std::size_t index(int itemNumber) { return static_cast<std::size_t>(itemNumber - item::Logo); }
};

class ItemMoverTest : public ::testing::Test {
protected:
    QPoint at(int itemNumber) const { return items.itemPosition(itemNumber); }

    QjState qj;
    FakeItems items;
    ItemMover mainMover{qj, 0, items};
};

TEST_F(ItemMoverTest, OnlyTheSelectedItemWithContentMoves)
{
    struct Case {
        int selected;
        bool picture;
        int movable;  // the one item that may move, or none
    };
    // The logo moves only when a picture is shown, and a line only when its caption is not empty.
    // Line3 moves without a picture, because lines do not depend on it.
    const Case cases[] = {
        {item::Logo, true, item::Logo},
        {item::Logo, false, item::None},   // no picture on the canvas
        {item::Line1, true, item::Line1},
        {item::Line2, true, item::None},   // an empty line
        {item::Line3, false, item::Line3},
    };
    for (const Case& c : cases) {
        qj.SelItem = c.selected;
        items.picture = c.picture;
        for (int number = item::Logo; number <= item::Line3; ++number)
            EXPECT_EQ(mainMover.isMovable(number), number == c.movable) << c.selected << " " << number;
    }
}

TEST_F(ItemMoverTest, NudgesAndShiftArrowsMoveOneDotWithoutLimits)
{
    qj.SelItem = item::Line1;
    items.positions[1] = QPoint(5, 40);
    // Ten shift-lefts from x 5 reach -5: nudges have no lower limit.
    for (int i = 0; i < 10; ++i)
        mainMover.keyDown(key::Left, shift::Shift);
    EXPECT_EQ(at(item::Line1), QPoint(-5, 40));
    // Shift with Ctrl, and an arrow without Shift, leave the item where it is.
    mainMover.keyDown(key::Up, shift::Shift | shift::Ctrl);
    mainMover.keyDown(key::Up, 0);
    EXPECT_EQ(at(item::Line1), QPoint(-5, 40));
    mainMover.nudge(Nudge::Down);
    mainMover.keyDown(key::Right, shift::Shift);
    EXPECT_EQ(at(item::Line1), QPoint(-4, 41));
    EXPECT_EQ(at(item::Logo), QPoint(16, 16));  // not selected
}

TEST_F(ItemMoverTest, ADragFollowsTheLeftButtonWithinTheViewsLimits)
{
    qj.SelItem = item::Logo;
    EXPECT_FALSE(mainMover.mouseDown(item::Logo, 2, 150, 150));  // right button
    EXPECT_FALSE(mainMover.mouseDown(item::Line1, kLeftButton, 150, 150));  // not selected
    EXPECT_EQ(qj.DragItem, item::None);
    // Both 150.5 and 149.5 are stored as 150: the halves round to the even neighbour.
    ASSERT_TRUE(mainMover.mouseDown(item::Logo, kLeftButton, 150.5, 149.5));
    EXPECT_EQ(qj.DragItem, item::Logo);
    EXPECT_EQ(qj.DragX0, 150);
    EXPECT_EQ(qj.DragY0, 150);

    // Moves are measured in twips from the press point, at 15 twips to a dot and rounded down. 14
    // twips is not yet a dot, while 1 twip left already is one. -5000 clamps to the logo's lower
    // limit of 8,8.
    mainMover.mouseMove(item::Logo, kLeftButton, 164, 150);  // 14 twips: no whole dot
    EXPECT_EQ(at(item::Logo), QPoint(16, 16));
    mainMover.mouseMove(item::Logo, kLeftButton, 149, 150);  // 1 twip left: one dot
    EXPECT_EQ(at(item::Logo), QPoint(15, 16));
    mainMover.mouseMove(item::Logo, kLeftButton, -5000, -5000);
    EXPECT_EQ(at(item::Logo), QPoint(8, 8));
    mainMover.mouseMove(item::Logo, kLeftButton | 2, 9000, 9000);  // another button held too
    EXPECT_EQ(at(item::Logo), QPoint(8, 8));
    mainMover.mouseMove(item::Line1, kLeftButton, 9000, 9000);  // not the dragged item
    EXPECT_EQ(at(item::Line1), QPoint(16, 40));

    // Releasing ends the drag, so later moves with the button held are ignored.
    mainMover.mouseUp(item::Logo, kLeftButton);
    EXPECT_EQ(qj.DragItem, item::None);
    mainMover.mouseMove(item::Logo, kLeftButton, 9000, 9000);
    EXPECT_EQ(at(item::Logo), QPoint(8, 8));

    // A zoom view's mover uses that view's limits.
    ItemMover sub1Mover(qj, 1, items);
    ASSERT_TRUE(sub1Mover.mouseDown(item::Logo, kLeftButton, 0, 0));
    sub1Mover.mouseMove(item::Logo, kLeftButton, 90000, 90000);
    EXPECT_EQ(at(item::Logo), dragStep({8, 8}, 90000, 90000, 0, 0, dragLimits(1, item::Logo)));
    EXPECT_EQ(at(item::Logo), QPoint(420, 185));
}

} // namespace
} // namespace composer
