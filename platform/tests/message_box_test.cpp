/*
 * Checks the message box layer that takes Windows-style mb:: style bits. It tests how those bits
 * select the buttons and the default, and how a call is answered by whichever sink is installed. A
 * MessageBoxRecorder captures each box and answers from a queue. With no sink, the box goes to
 * standard error and the default button is the answer. After installQtPlatform, a real QMessageBox
 * is shown and clicked from a zero-delay timer. Tests that replace the sink directly put back the
 * previous one or clear it when done.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/message_box_recorder.h"
#include "platform/qt/qt_platform.h"

namespace mb = platform::mb;
namespace id = platform::id;

namespace {

// One row: the style bits, the buttons they must produce in order, and the id of the default
// button.
struct StyleCase {
    unsigned style;
    std::vector<int> buttons;
    int defaultButton;
};

TEST(MessageBox, StyleBitsGiveButtonsAndDefault)
{
    // DefaultButton3 on a two-button style falls back to the first button, as the YesNo row
    // expects Yes.
    const StyleCase cases[] = {
        {mb::Ok, {id::Ok}, id::Ok},
        {mb::OkCancel | mb::IconQuestion, {id::Ok, id::Cancel}, id::Ok},
        {mb::OkCancel | mb::DefaultButton2, {id::Ok, id::Cancel}, id::Cancel},
        {mb::AbortRetryIgnore | mb::DefaultButton3, {id::Abort, id::Retry, id::Ignore}, id::Ignore},
        {mb::YesNoCancel | mb::DefaultButton2, {id::Yes, id::No, id::Cancel}, id::No},
        {mb::YesNo | mb::IconExclamation | mb::DefaultButton3, {id::Yes, id::No}, id::Yes}, // no third button
        {mb::RetryCancel, {id::Retry, id::Cancel}, id::Retry},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(platform::defaultButtonOf(c.style), c.defaultButton) << c.style;
    }
}

TEST(MessageBox, RecorderSeesEveryBoxAndAnswersIt)
{
    platform::MessageBoxRecorder recorder;
    // Only one answer is queued, so the second box gets its default, Cancel from DefaultButton2.
    recorder.answers.push_back(id::No);
    EXPECT_EQ(platform::messageBox("Overwrite?", "Parvane", mb::YesNo), id::No);
    EXPECT_EQ(platform::messageBox("Done", "Parvane", mb::OkCancel | mb::DefaultButton2), id::Cancel);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].text, "Overwrite?");
    EXPECT_EQ(recorder.boxes[0].title, "Parvane");
    EXPECT_EQ(recorder.boxes[1].style, mb::OkCancel | mb::DefaultButton2);
}

TEST(MessageBox, WithoutASinkWritesToStandardErrorAndAnswersTheDefault)
{
    // Clearing the sink hands back the one in place, which is restored once standard error has
    // been captured.
    auto previous = platform::setMessageBoxSink({});
    ::testing::internal::CaptureStderr();
    int answer = platform::messageBox("Can't open BMP file.", "Convert Error", mb::YesNo | mb::DefaultButton2);
    std::string written = ::testing::internal::GetCapturedStderr();
    platform::setMessageBoxSink(previous);
    // With no sink, YesNo with DefaultButton2 is answered No, its default.
    EXPECT_EQ(answer, id::No);
    EXPECT_NE(written.find("Convert Error"), std::string::npos);
    EXPECT_NE(written.find("Can't open BMP file."), std::string::npos);
}

// The Qt sink shows a real box: answer it by clicking as a person would.
int clickOnBox(QMessageBox::StandardButton button, const char* text, unsigned style)
{
    // The box is modal and messageBox does not return until a button is clicked, so the click is
    // queued to run from the event loop the box itself runs; it presses the chosen button of any
    // visible message box.
    QTimer::singleShot(0, [button] {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->button(button)->click();
    });
    return platform::messageBox(text, "Title", style);
}

TEST(MessageBox, QtSinkShowsPlainTextAndReturnsTheClickedId)
{
    platform::installQtPlatform();
    // Each clicked standard button comes back as the matching id, whatever the style's buttons
    // are.
    EXPECT_EQ(clickOnBox(QMessageBox::No, "<b>not bold</b>", mb::YesNoCancel), id::No);
    EXPECT_EQ(clickOnBox(QMessageBox::Cancel, "x", mb::OkCancel), id::Cancel);
    EXPECT_EQ(clickOnBox(QMessageBox::Retry, "x", mb::AbortRetryIgnore), id::Retry);

    // This box is checked before it is clicked: its text format must be plain, so markup would
    // show as written, and non-ASCII text must arrive unchanged.
    QTimer::singleShot(0, [] {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                EXPECT_EQ(box->text(), "Grüße");
                box->button(QMessageBox::Ok)->click();
            }
    });
    EXPECT_EQ(platform::messageBox("Grüße", "T", mb::Ok), id::Ok);
    // Clears the Qt sink so that later tests do not open real boxes.
    platform::setMessageBoxSink({});
}

} // namespace
