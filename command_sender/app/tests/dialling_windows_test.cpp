/*
 * Drives the dialling windows against the fixture's fake library, whose scripted results
 * (connects, openResult, returnCodes) pick each path and whose calls list records every library
 * call as text. A telephone window dials, waits for the connection and hands the command file to
 * the status window. The dialer enables its Dial button and fills its number from the shortcut
 * book kept in the settings file. The status window's cancel stops a run. Modal windows are driven
 * through whenModal, which must be set up before the call that blocks in the modal loop.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "command_sender/app/dialer_window.h"
#include "command_sender/app/shortcut_window.h"
#include "command_sender/app/status_window.h"
#include "command_sender/app/telephone_window.h"
#include "command_sender/app/tests/app_fixture.h"
#include "platform/profile.h"
#include "testing/window_input.h"

namespace command_sender::app {
namespace {

using testing::AppFixture;
using testing::whenModal;

class DiallingWindowsTest : public AppFixture {
protected:
    // Every dialling test starts with a command file on disk, because sending it and enabling the
    // Dial button both need one.
    DiallingWindowsTest() { sys.CommandFilePath = commandFile("dial.cmd"); }

    // Calls are matched as whole recorded strings, arguments included; count tells repeated polls
    // apart.
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

TEST_F(DiallingWindowsTest, ConnectedCallSendsTheFileOverTheDialledLine)
{
    // The first connection check reports -1 and the second 0, so exactly two ChkConnect calls are
    // expected; the single return code serves the run that follows.
    library.connects = {-1, 0};
    library.returnCodes = {0};
    // The spaces around the number are dropped before dialling, as the expected ATDT5551234 shows.
    TelePhoneWindow window(context, " 5551234 ", nullptr);
    window.exec();
    EXPECT_TRUE(called("SendModem(ATDT5551234\r)"));
    EXPECT_TRUE(called("sleep(5000)"));
    EXPECT_EQ(count("ChkConnect"), 2);
    EXPECT_TRUE(called("SetHcomShm"));
    // The trailing 1 in the hand-over goes with the CommMode of 1 checked next.
    EXPECT_TRUE(called("SetCmdfnmShm(" + sys.CommandFilePath + ",1)"));
    EXPECT_EQ(sys.CommMode, 1);
    // The status window closes the dialled line after the run.
    EXPECT_EQ(calls.back(), "sleep(1000)");
    EXPECT_EQ(calls[calls.size() - 2], "CloseComm");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 151");
}

TEST_F(DiallingWindowsTest, TheDiallingWindowIsOnTheScreenWithTheNumberBeforeTheLineOpens)
{
    library.openResult = 3; // the call ends right after the look
    TelePhoneWindow window(context, " 5551234 ", nullptr);
    bool looked = false;
    // The hook runs inside the library call, so the checks see the window at the moment OpenComm
    // is reached; rfind at position 0 is a prefix test that matches OpenComm whatever its
    // arguments.
    library.onCall = [&](const std::string& call) {
        if (call.rfind("OpenComm", 0) != 0)
            return;
        looked = true;
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.painted());
        EXPECT_EQ(window.findChild<QLabel*>()->text().toStdString(), "Dialing... - 5551234");
    };
    window.exec();
    // The hook captures the window and a local, so it is cleared before they go out of scope while
    // the fixture's library lives on.
    library.onCall = {};
    EXPECT_TRUE(looked);
}

TEST_F(DiallingWindowsTest, NoConnectionWithinTheTickLimitHangsUp)
{
    // The wait comes from TimeOut in the Dialing Information section; at 1000 the test expects a
    // tick limit of 2 and three checks, one more than the limit, before the hang-up.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Dialing Information", "TimeOut", "1000"));
    TelePhoneWindow window(context, "12", nullptr);
    window.exec();
    EXPECT_EQ(window.telePhone().TickLimit(), 2);
    EXPECT_EQ(count("ChkConnect"), 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 114");
    EXPECT_EQ(boxes.boxes[0].title, "Dialing");
    EXPECT_EQ(calls.back(), "CloseComm");
    // Without a connection the command file is never handed over.
    EXPECT_FALSE(called("SetHcomShm"));
}

TEST_F(DiallingWindowsTest, LineThatCannotOpenShowsMessage112)
{
    // With OpenComm failing, no connection is ever checked.
    library.openResult = 3;
    TelePhoneWindow window(context, "12", nullptr);
    window.exec();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 112");
    EXPECT_FALSE(called("ChkConnect"));
}

TEST_F(DiallingWindowsTest, DialIsEnabledOnlyWithACommandFileAndANumber)
{
    DialerWindow dialer(context, nullptr);
    dialer.show();
    EXPECT_FALSE(dialer.dialButton().isEnabled());
    // Keys 7 and 11 type 7 and #, as the expected text shows.
    QTest::mouseClick(&dialer.keypadKey(7), Qt::LeftButton);
    QTest::mouseClick(&dialer.keypadKey(11), Qt::LeftButton);
    EXPECT_EQ(dialer.numberBox().text(), "7#");
    EXPECT_TRUE(dialer.dialButton().isEnabled());
    dialer.numberBox().clear();
    EXPECT_FALSE(dialer.dialButton().isEnabled());

    // A second dialer, built after the path is cleared, keeps Dial off even with a number in its
    // box.
    sys.CommandFilePath.clear();
    DialerWindow without(context, nullptr);
    without.numberBox().setText("123");
    EXPECT_FALSE(without.dialButton().isEnabled());
}

TEST_F(DiallingWindowsTest, EmptyShortCutButtonOpensTheBookAndASaveRenamesIt)
{
    // Entry 3 is emptied so the third button, index 2, has no name; the book then opens at entry
    // 3, counting from one.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Shortening Dial Information", "ShorteningName03", ""));
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Shortening Dial Information", "ItemLen01", "512"));
    DialerWindow dialer(context, nullptr);
    dialer.show();
    ASSERT_TRUE(dialer.shortcutButton(2).text().trimmed().isEmpty());
    // ItemLen01 is set to 512, yet the saved name is cut to 32 of these 40 characters.
    const std::string longName(40, 'N');
    // Set up before the click, since the click blocks in the book's modal loop and the action then
    // runs from inside that loop.
    whenModal<ShortCutWindow>([&](ShortCutWindow& book) {
        QTRY_COMPARE(book.entryNumberBox().text(), QString("3"));
        QTRY_VERIFY(book.nameBox().isEnabled());
        book.nameBox().setFocus();
        QTest::keyClicks(&book.nameBox(), QString::fromStdString(longName));
        QTest::keyClicks(&book.numberBox(), "0123");
        QTest::mouseClick(&book.saveButton(), Qt::LeftButton);
        // A save empties the entry number box.
        EXPECT_TRUE(book.entryNumberBox().text().isEmpty());
        book.reject();
    });
    QTest::mouseClick(&dialer.shortcutButton(2), Qt::LeftButton);
    EXPECT_EQ(dialer.shortcutButton(2).text().toStdString(), longName);
    // The preset shortcut number is back at 0 once the book has closed.
    EXPECT_EQ(sys.PresetShortCutNo, 0);
    const auto book = [&](const char* key) {
        return platform::readProfileString(sys.IniFilePath, "Shortening Dial Information", key, "");
    };
    EXPECT_EQ(book("ShorteningName03"), std::string(32, 'N'));
    EXPECT_EQ(book("ShorteningNo03"), "0123");

    // A filled button copies its number into the number box.
    QTest::mouseClick(&dialer.shortcutButton(2), Qt::LeftButton);
    EXPECT_EQ(dialer.numberBox().text(), "0123");
    EXPECT_EQ(dialer.hiddenName().toStdString(), std::string(32, 'N'));
}

TEST_F(DiallingWindowsTest, ShortCutBookRefusesEntryNumbersOutsideTheBook)
{
    // 0 and 11 both fall outside the book, and each raises one message box.
    ShortCutWindow book(sys, {});
    book.show();
    for (const char* number : {"0", "11"}) {
        book.entryNumberBox().setFocus();
        book.entryNumberBox().clear();
        QTest::keyClicks(&book.entryNumberBox(), number);
        QTest::mouseClick(&book.searchButton(), Qt::LeftButton);
    }
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "message 107");
    EXPECT_EQ(boxes.boxes[0].title, "Shortening");
    // Letters never reach the entry number box.
    book.entryNumberBox().clear();
    QTest::keyClicks(&book.entryNumberBox(), "a5b");
    EXPECT_EQ(book.entryNumberBox().text(), "5");
}

// Keys and clicks as the window system delivers them, to the window: the
// filters that guard the book's boxes and the dialler's buttons see them.
TEST_F(DiallingWindowsTest, TheBookAndTheDiallerTakeTheWindowSystemsInput)
{
    {
        // The book lives in its own scope, so it is gone before the dialer opens another one.
        ShortCutWindow book(sys, {});
        book.show();
        book.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&book));
        book.entryNumberBox().setFocus();
        book.entryNumberBox().clear();
        ecr_testing::typeInWindow(book, "a5b");
        EXPECT_EQ(book.entryNumberBox().text(), "5") << "a letter reached the entry number box";
    }

    // Entry 4 is filled, so a left click would only copy its number; the right click below opens
    // the book at it instead.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Shortening Dial Information", "ShorteningName04", "Old"));
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Shortening Dial Information", "ShorteningNo04", "999"));
    DialerWindow dialer(context, nullptr);
    dialer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialer));
    std::string opened;
    QString name, number;
    const auto inTheBook = [&](ShortCutWindow& book) {
        // qWaitFor keeps the event loop turning, so focus and selection changes that the book
        // makes after it opens can land.
        const auto soon = [](auto condition) { return QTest::qWaitFor(condition, 5000); };
        ASSERT_TRUE(soon([&] { return !book.entryNumberBox().text().isEmpty(); }));
        opened = book.entryNumberBox().text().toStdString();
        // In the modal book the entry's search hands the name box the focus:
        // a box that takes the focus offers its whole text for replacing,
        // and Enter moves on to the next box.
        ASSERT_TRUE(soon([&] { return book.nameBox().hasFocus() && book.numberBox().text() == "999"; }));
        ASSERT_TRUE(soon([&] { return book.nameBox().selectedText() == "Old"; })) << "the name box kept its text";
        ecr_testing::typeInWindow(book, "Anna");
        ecr_testing::pressInWindow(book, Qt::Key_Return);
        ASSERT_TRUE(soon([&] { return book.numberBox().hasFocus(); })) << "Enter did not move on";
        ASSERT_TRUE(soon([&] { return book.numberBox().selectedText() == "999"; })) << "the number box kept its text";
        ecr_testing::typeInWindow(book, "0123");
        name = book.nameBox().text();
        number = book.numberBox().text();
    };
    whenModal<ShortCutWindow>([&](ShortCutWindow& book) {
        inTheBook(book);
        book.reject();
    });
    // The right click goes through the window system and blocks in the book's modal loop until the
    // action rejects it.
    ecr_testing::clickInWindow(dialer.shortcutButton(3), Qt::RightButton);
    EXPECT_EQ(opened, "4") << "a right click on the fourth button opens the book at its entry";
    EXPECT_EQ(name, "Anna");
    EXPECT_EQ(number, "0123");
}

TEST_F(DiallingWindowsTest, StatusWindowCancelStopsTheRun)
{
    // CommMode 0 rather than the dialled line's 1.
    sys.CommMode = 0;
    StatusWindow status(context, nullptr);
    whenModal<StatusWindow>([](StatusWindow& window) {
        // Cancel is pressed only after the monitor has started, so it stops a run in progress; the
        // fake library then records SetCtrlBreak and message 113 is shown.
        QTRY_VERIFY(window.monitor().monitorStarted());
        window.findChild<QPushButton*>()->click();
    });
    status.exec();
    EXPECT_TRUE(called("SetCtrlBreak"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 113");
}

} // namespace
} // namespace command_sender::app
