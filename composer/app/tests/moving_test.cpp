#include "composer/app/tests/main_form_fixture.h"
#include "testing/window_input.h"

namespace composer::testing {
namespace {

using MovingTest = MainFormTest;

TEST_F(MovingTest, ShiftRightInATextBoxMovesTheItemAndTheBoxGetsTheKey)
{
    start();
    showActive();
    QLineEdit* box = entryBox(1);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, "Welcome");
    box->setCursorPosition(0);
    // As the window system delivers it: to the window, which hands it to the box.
    ecr_testing::pressInWindow(*form, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(line(1)->pos(), QPoint(17, 40));
    EXPECT_EQ(box->selectedText(), "W");
}

// Without a window manager a message box can leave the window inactive
// while its entry box still gets the keys.
TEST_F(MovingTest, ShiftRightNudgesWhileTheWindowIsInactive)
{
    start();
    showActive();
    QLineEdit* box = entryBox(1);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, "Welcome");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(form->isActiveWindow());
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(line(1)->pos(), QPoint(17, 40));
    EXPECT_EQ(box->selectedText(), "W");
}

TEST_F(MovingTest, OnlyShiftWithAnArrowNudgesAndOnlyAnItemWithContent)
{
    addPicture("logo.bmp", 20, 20);
    start();
    showActive();
    control<QWidget>("Command9")->setFocus();
    // The logo is selected but the canvas holds no picture yet.
    typeKey(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(logo()->pos(), QPoint(16, 16));
    selectPicture("logo.bmp");
    typeKey(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    typeKey(Qt::Key_Up);
    EXPECT_EQ(logo()->pos(), QPoint(16, 16));
    typeKey(Qt::Key_Up, Qt::ShiftModifier);
    typeKey(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(logo()->pos(), QPoint(15, 15));
    // An empty line does not move.
    click("Label6");
    typeKey(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(line(2)->pos(), QPoint(16, 72));
}

TEST_F(MovingTest, ArrowButtonsNudgeWithoutLimits)
{
    start();
    entryBox(1)->setText("Fresh bread");
    click("Label5");
    for (int i = 0; i < 21; ++i)
        control<QPushButton>("Command5")->click();
    control<QPushButton>("Command2")->click();
    EXPECT_EQ(line(1)->pos(), QPoint(-5, 39));
    control<QPushButton>("Command3")->click();
    control<QPushButton>("Command4")->click();
    EXPECT_EQ(line(1)->pos(), QPoint(-4, 40));
}

TEST_F(MovingTest, DragsFollowThePointerWithinTheLimits)
{
    addPicture("logo.bmp", 20, 20);
    start();
    selectPicture("logo.bmp");
    LogoItem* image = logo();
    sendMouse(image, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(qj.DragItem, item::Logo);
    EXPECT_EQ(qj.DragX0, 150);
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
    // Less than a whole dot to the right moves nothing; any bit left moves one.
    sendMouse(image, QEvent::MouseMove, {10.9, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image->pos(), QPoint(16, 16));
    sendMouse(image, QEvent::MouseMove, {9.9, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image->pos(), QPoint(15, 16));
    sendMouse(image, QEvent::MouseMove, {-500, -500}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image->pos(), QPoint(8, 8));
    sendMouse(image, QEvent::MouseMove, {900, 900}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image->pos(), QPoint(272, 100));
    // Another button held moves nothing.
    sendMouse(image, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(image->pos(), QPoint(272, 100));
    sendMouse(image, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(qj.DragItem, item::None);
    sendMouse(image, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(image->pos(), QPoint(272, 100));
}

TEST_F(MovingTest, LineTwoGoesFurtherDownThanTheOthers)
{
    start();
    for (int number : {1, 2}) {
        entryBox(number)->setText("Thank you");
        click(number == 1 ? "Label5" : "Label6");
        LineItem* label = line(number);
        sendMouse(label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(label, QEvent::MouseMove, {5, 400}, Qt::NoButton, Qt::LeftButton);
        sendMouse(label, QEvent::MouseButtonRelease, {5, 400}, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(label->y(), number == 1 ? 120 : 130);
    }
}

TEST_F(MovingTest, ADisabledItemLetsThePointerThroughToTheSelectedOne)
{
    addPicture("logo.bmp", 60, 60);
    start();
    selectPicture("logo.bmp");
    // Line 1's box (16, 40) lies over the logo; the press at the logo's
    // (30, 30) reaches the logo.
    QWidget* surface = logo()->parentWidget();
    EXPECT_EQ(surface->childAt(46, 46), logo());
}

} // namespace
} // namespace composer::testing
