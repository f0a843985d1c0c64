/*
 * Works inside single zoom views: selecting items, nudging and dragging them, the limits on where
 * lines may go, how a move reaches the 1X sample, closing a view, and each view's size, canvas and
 * buttons. A selector click sets qj.SelItem, lights one selector and enables one item. For the
 * logo it shows the held picture in the logo's place, and for any line the held companion. Places
 * changed in a view stay there until a step down carries them to the main window.
 */
#include <QSignalSpy>

#include "composer/app/back_colour.h"
#include "composer/app/tests/zoom_fixture.h"

namespace composer::testing {
namespace {

using ZoomViewTest = ZoomTest;

TEST_F(ZoomViewTest, SelectorsSwapTheLogoAndItsCompanionEvenAfterCancel)
{
    addPicture("logo.bmp", 20, 20);
    QImage companion = framedPicture(12, 12);
    ASSERT_TRUE(companion.save(QString::fromStdString((program / "Material" / "logo.bmb").string()), "BMP"));
    startWithViews();
    selectPicture("logo.bmp");
    click("Command14");  // the logo leaves the sample; its holders stay
    zoomIn(0);
    // With the logo out of the sample, Sub1's logo item shows nothing, yet the view still holds
    // both pictures.
    EXPECT_FALSE(sub(1).logoItem()->holdsPicture());
    QTest::mouseClick(in<QWidget>(sub(1), "Label6"), Qt::LeftButton);
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(backColourOf(in<QWidget>(sub(1), "Label6")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(in<QWidget>(sub(1), "Label4")), BackColour::ButtonFace);
    EXPECT_TRUE(sub(1).lineItem(1)->isEnabled());
    EXPECT_FALSE(sub(1).logoItem()->isEnabled());
    // A line selection puts the 12 × 12 companion in the logo's place.
    EXPECT_EQ(sub(1).logoItem()->picture().size(), QSize(12, 12));
    QTest::mouseClick(in<QWidget>(sub(1), "Label4"), Qt::LeftButton);
    // Selecting the logo fills the item from the held 20 × 20 picture, undoing the earlier removal
    // in this view.
    EXPECT_EQ(sub(1).logoItem()->picture().size(), QSize(20, 20));
    EXPECT_TRUE(sub(1).logoItem()->isEnabled());
    // The steps down carry it back into the main window.
    zoomOut(1);
    EXPECT_TRUE(logo()->holdsPicture());
}

TEST_F(ZoomViewTest, NudgesHaveNoLimitAndADragBringsTheItemBack)
{
    addPicture("logo.bmp", 20, 20);
    startWithViews();
    selectPicture("logo.bmp");
    zoomIn(0);
    zoomIn(1);
    ZoomView& view = sub(2);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    in<QWidget>(view, "Label5")->setFocus();
    LogoItem* image = view.logoItem();
    // The logo starts two dots short of 560, the right limit that a drag keeps below.
    image->move(558, 100);
    for (int i = 0; i < 4; ++i)
        typeKey(Qt::Key_Right, Qt::ShiftModifier);
    typeKey(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    typeKey(Qt::Key_Up);
    // Four Shift+Right nudges move one dot each, 558 → 562, past that limit; Shift+Ctrl+Up and a
    // bare Up leave the logo where it is.
    EXPECT_EQ(image->pos(), QPoint(562, 100));
    in<QPushButton>(view, "Command2")->click();
    // Command2 nudges up by one dot, 100 → 99.
    EXPECT_EQ(image->pos(), QPoint(562, 99));
    // A purely vertical drag leaves the left beyond the limit.
    sendMouse(image, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(qj.DragItem, item::Logo);
    sendMouse(image, QEvent::MouseMove, {5, 6}, Qt::NoButton, Qt::LeftButton);
    // A move one dot below the press point takes the top from 99 to 100, and the left stays at
    // 562.
    EXPECT_EQ(image->pos(), QPoint(562, 100));
    sendMouse(image, QEvent::MouseMove, {6, 5}, Qt::NoButton, Qt::LeftButton);
    // One dot right would make 563, but a drag clamps the left to 560.
    EXPECT_EQ(image->pos(), QPoint(560, 100));
    sendMouse(image, QEvent::MouseMove, {-900, 900}, Qt::NoButton, Qt::LeftButton);
    // A far move clamps to left 0 and top 250 in 2X.
    EXPECT_EQ(image->pos(), QPoint(0, 250));
    // The logo has no mouse-up handler: the drag item stays.
    sendMouse(image, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(qj.DragItem, item::Logo);
}

TEST_F(ZoomViewTest, AnEmptyLineDoesNotMoveAndTextLineOneGoesLowestIn2Point5)
{
    startWithViews();
    entryBox(1)->setText("Open daily");
    entryBox(2)->setText("Since 1990");
    zoomIn(0);
    zoomIn(1);
    zoomIn(2);
    ZoomView& view = sub(3);
    QTest::mouseClick(in<QWidget>(view, "Label7"), Qt::LeftButton);
    const QPoint before = view.lineItem(2)->pos();
    in<QPushButton>(view, "Command4")->click();
    sendMouse(view.lineItem(2), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view.lineItem(2), QEvent::MouseMove, {5, 500}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.lineItem(2)->pos(), before);
    for (int line : {0, 1}) {
        QTest::mouseClick(in<QWidget>(view, line == 0 ? "Label5" : "Label6"), Qt::LeftButton);
        LineItem* label = view.lineItem(line);
        sendMouse(label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(label, QEvent::MouseMove, {5, 900}, Qt::NoButton, Qt::LeftButton);
        sendMouse(label, QEvent::MouseButtonRelease, {5, 900}, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(label->y(), line == 0 ? 320 : 310);
        EXPECT_EQ(qj.DragItem, item::None);
    }
}

TEST_F(ZoomViewTest, WhatIsMovedInAZoomViewReachesTheSavedSampleAtOneX)
{
    startWithViews();
    entryBox(1)->setText("Cafe");
    click("Label5");
    zoomIn(0);
    ZoomView& view = sub(1);
    LineItem* label = view.lineItem(0);
    EXPECT_EQ(label->pos(), QPoint(24, 60));
    // 30 dots right and down: 450 twips.
    sendMouse(label, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(label, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::LeftButton);
    sendMouse(label, QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(label->pos(), QPoint(54, 90));
    // Not in the main window before the step down.
    EXPECT_EQ(form->sampleToSave().lines[0].left, 16);
    zoomOut(1);
    const Sample saved = form->sampleToSave();
    EXPECT_EQ(saved.lines[0].left, 36);  // 54 x 0.667 = 36.018
    EXPECT_EQ(saved.lines[0].top, 60);   // 90 x 0.667 = 60.03
    // The caption comes down along with the place.
    EXPECT_EQ(saved.lines[0].text, "Cafe");
}

TEST_F(ZoomViewTest, ClosingAZoomViewEndsTheProgram)
{
    startWithViews();
    QSignalSpy ended(zoom.get(), &ZoomViews::programEnded);
    QSignalSpy mainEnded(form.get(), &QuorvelMainForm::programEnded);
    zoomIn(0);
    zoomIn(1);
    zoomIn(2);
    EXPECT_TRUE(sub(3).close());
    // Only ZoomViews signals the end; the main window's own programEnded stays silent.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(mainEnded.count(), 0);
}

TEST_F(ZoomViewTest, EachViewHasItsSizeCanvasAndButtons)
{
    startWithViews();
    struct Expected {
        QSize client;
        QSize canvas;
        const char* zoomIn;
        const char* zoomOut;
    };
    // Sub1 and Sub2 share a 640 × 480 client area but differ in canvas. Sub4 alone has no
    // Command9, so its zoom-in text is compared as empty.
    const Expected views[] = {{{640, 480}, {436, 199}, "Zoom in 2X", "Zoom out 1X"},
                              {{640, 480}, {580, 264}, "Zoom in 2.5X", "Zoom out 1.5X"},
                              {{790, 540}, {724, 329}, "Zoom in 3X", "Zoom out 2X"},
                              {{935, 600}, {868, 394}, nullptr, "Zoom out 2.5X"}};
    for (int view = 1; view <= 4; ++view) {
        const Expected& expected = views[view - 1];
        ZoomView& window = sub(view);
        EXPECT_EQ(window.size(), expected.client) << view;
        EXPECT_EQ(in<QWidget>(window, "Picture2")->size(), expected.canvas) << view;
        auto* zoomInButton = window.findChild<QPushButton*>("Command9");
        EXPECT_EQ(zoomInButton ? zoomInButton->text().toStdString() : std::string(),
                  expected.zoomIn ? expected.zoomIn : "") << view;
        EXPECT_EQ(in<QPushButton>(window, "Command10")->text().toStdString(), expected.zoomOut) << view;
        // The nudge buttons lie out of view.
        EXPECT_FALSE(window.rect().intersects(in<QWidget>(window, "Command2")->geometry())) << view;
    }
}

} // namespace
} // namespace composer::testing
