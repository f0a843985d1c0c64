/*
 * Drives a whole WorkerWindow against this process's shared objects, with a ControllingSide window
 * standing in for the caller. SetUp stores that window's handle as the peer window, so the timer
 * messages that runs and buttons post arrive there and can be read back with awaitMessages. Most
 * requests are delivered by calling handleMessage directly, and the tests read the results right
 * afterwards. One test posts a real window message and waits for the label with QTRY_COMPARE. The
 * last test uses a suffix with no objects behind it, to check that the window still opens.
 */
#include "transfer_worker/app/worker_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "app_fixtures.h"
#include "transfer_worker/link/close_message.h"
#include "testing/window_input.h"

namespace transfer_worker::app {
namespace {

using testing::ControllingSide;
using testing::objectSuffix;
using testing::TemporaryFolder;

class WorkerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(side.objects);
        // With the side's window as peer, TimerStart and TimerEnd from the worker land where
        // received() can read them.
        side.writeManageWord(link::manage::PeerWindow, side.window->handle());
        ASSERT_TRUE(window.create());
    }

    QLabel* label(const char* name) { return window.frame().findChild<QLabel*>(name); }

    // Waits (bounded) until the controlling side's window has count messages.
    std::vector<platform::WindowMessage> awaitMessages(std::size_t count)
    {
        std::vector<platform::WindowMessage> messages;
        // 500 rounds of 10 ms bound the wait at about five seconds; qWait lets the event loop run
        // in between.
        for (int i = 0; i < 500 && messages.size() < count; ++i) {
            for (const auto& message : side.received())
                messages.push_back(message);
            if (messages.size() < count)
                QTest::qWait(10);
        }
        return messages;
    }

    ControllingSide side;
    TemporaryFolder start;
    WorkerWindow window {start.path(), objectSuffix()};
};

TEST_F(WorkerWindowTest, RegistersItsWindowAndShowsTheFormsTexts)
{
    EXPECT_EQ(window.viewCreationResult(), 0);
    // create registers the window's handle in workerWindow, as createWorkerView did with a given
    // value.
    EXPECT_EQ(side.objects->readManage().workerWindow, window.handle());
    EXPECT_EQ(label("applicationTitle")->text(), "Parvane Data Transmission Application");
    EXPECT_EQ(window.frame().findChild<QGroupBox*>("debugGroup")->title(), "For Debug");
    EXPECT_EQ(window.frame().findChild<QPushButton*>("timerStart")->text(), "Timer Start");
    EXPECT_EQ(window.frame().findChild<QPushButton*>("timerEnd")->text(), "Timer End");
    EXPECT_TRUE(label("commandFileName")->text().isEmpty());
    EXPECT_TRUE(label("message")->text().isEmpty());
}

TEST_F(WorkerWindowTest, TheFrameTakesItsPlaceAndSizeWhenShown)
{
    // The frame is moved and resized first so the check proves that show() overrides them.
    window.frame().move(200, 10);
    window.frame().resize(600, 500);
    window.frame().show();
    EXPECT_EQ(window.frame().pos(), QPoint(MainFrame::ShownX, MainFrame::ShownY));
    EXPECT_EQ(window.frame().size(), QSize(MainFrame::ShownWidth, MainFrame::ShownHeight));
}

TEST_F(WorkerWindowTest, APostedDebugMessageShowsTheDebugLine)
{
    // The message is posted rather than handled directly, so it takes the window's real receiving
    // path; QTRY_COMPARE spins the event loop until the label matches or the wait times out.
    ASSERT_TRUE(platform::postMessage(window.handle(), {link::message::Debug, 7, -12}));
    QTRY_COMPARE(label("debugLine")->text(), QString("Debug kind=<7>,value=<-12>"));
}

TEST_F(WorkerWindowTest, TheTimerButtonsPostToPeerWindow)
{
    QTest::mouseClick(window.frame().findChild<QPushButton*>("timerStart"), Qt::LeftButton);
    QTest::mouseClick(window.frame().findChild<QPushButton*>("timerEnd"), Qt::LeftButton);
    const auto messages = awaitMessages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, link::message::TimerStart);
    EXPECT_EQ(messages[1].message, link::message::TimerEnd);
}

TEST_F(WorkerWindowTest, ARunOfAMissingCommandFileShowsItsPathAndEndsWith2)
{
    const std::string path = (start.path() / "MISSING.CMD").string();
    // size() + 1 copies the terminating NUL, so the field holds a complete C string.
    side.objects->writeManageBytes(link::manage::CommandFileName, path.c_str(), path.size() + 1);
    // The open flag of 1 and the return block 0 and 99 are set in advance, so the checks below
    // show the run rewrote both.
    side.writeManageWord(link::manage::LineOpenFlag, 1);
    side.objects->writeReturnBlock(0, 99);

    window.handleMessage(link::message::RunCommands, 0, 0);

    EXPECT_EQ(label("commandFileName")->text(), QString::fromStdString(path));
    std::int32_t status = -5;
    std::int32_t result = -5;
    side.objects->readReturnBlock(status, result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(side.objects->readManage().lineOpenFlag, 0u);
    // Even a run whose command file is missing posts TimerStart and then TimerEnd to the peer.
    const auto messages = awaitMessages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, link::message::TimerStart);
    EXPECT_EQ(messages[1].message, link::message::TimerEnd);
}

TEST_F(WorkerWindowTest, EscapeAtTheWindowEndsTheCallRecordsOfARun)
{
    // The calls received before the Escape are brought back with the tables.
    testing::copyBuiltTables(start.path());
    window.handleMessage(link::message::LoadTables, 0, 0);
    std::int32_t loadStatus = -5;
    std::int32_t loaded = -5;
    side.objects->readReturnBlock(loadStatus, loaded);
    // The load must succeed, or its failure would be mistaken for the result of the run below.
    ASSERT_EQ(loaded, 0);
    // Typed while the run holds the window: it waits in the queue.
    const std::string path = (start.path() / "CALLS.CMD").string();
    // Written in binary mode so the CRLF line ends reach the file exactly as written.
    std::ofstream(path, std::ios::binary) << "000001,1,0,0,RUN.LOG," << start.path().string() << "\r\n/F0-00/;CALLS\r\n";
    side.objects->writeManageBytes(link::manage::CommandFileName, path.c_str(), path.size() + 1);
    // Posted events wait in the frame's queue until the run, which holds the thread in
    // handleMessage, looks at the window's events.
    QCoreApplication::postEvent(&window.frame(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&window.frame(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));

    window.handleMessage(link::message::RunCommands, 0, 0);

    std::int32_t status = -5;
    std::int32_t result = -5;
    side.objects->readReturnBlock(status, result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 0) << "ended by Escape before the line was brought up";
    // The run consumed the Escape, so a later check finds none.
    EXPECT_FALSE(window.escapePressed()) << "one Escape ends one command";
}

// A run looks at the window's events while it holds the window: an Escape
// the window system delivers, to whichever control has the focus, is the
// one the run sees.
TEST_F(WorkerWindowTest, AnEscapeTheWindowSystemDeliversIsSeenByTheRun)
{
    window.frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame()));
    auto* button = window.frame().findChild<QPushButton*>("timerStart");
    ASSERT_NE(button, nullptr);
    // With the focus on a button, the key goes to a child control rather than to the frame itself.
    button->setFocus();
    EXPECT_FALSE(window.escapePressed());
    ecr_testing::pressInWindow(window.frame(), Qt::Key_Escape);
    // The first check reports the Escape and consumes it; the second finds nothing.
    EXPECT_TRUE(window.escapePressed()) << "the Escape never reached the run";
    EXPECT_FALSE(window.escapePressed()) << "one Escape ends one command";
}

TEST_F(WorkerWindowTest, ATableLoadAnswersInTheReturnBlock)
{
    // 99 is set in advance so a result of 60 proves that the load wrote the return block.
    side.objects->writeReturnBlock(0, 99);
    window.handleMessage(link::message::LoadTables, 0, 0);
    std::int32_t status = -5;
    std::int32_t result = -5;
    side.objects->readReturnBlock(status, result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 60); // the start folder holds no tables
}

TEST_F(WorkerWindowTest, TheCloseMessageClosesTheFrame)
{
    bool closed = false;
    QObject::connect(&window.frame(), &MainFrame::closed, [&] { closed = true; });
    window.frame().show();
    // The close message closes the frame through closeEvent, which emits closed and hides the
    // frame.
    window.handleMessage(link::CloseMessage, 0, 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.frame().isVisible());
}

TEST(WorkerWindowWithoutObjects, OpensKeepsTheCodeAndAnswersNoRequest)
{
    TemporaryFolder start;
    // No objects exist under this suffix, so view creation fails at the first object it opens, the
    // manage mutex, with -11.
    WorkerWindow window(start.path(), objectSuffix() + "None");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(window.create());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(window.viewCreationResult(), -11);
    // The failure is printed on stderr with both the object's full name and the system's reason.
    EXPECT_NE(told.find("PrvaneManageMutex" + objectSuffix() + "None"), std::string::npos) << told;
    EXPECT_NE(told.find("cannot be opened: No such file"), std::string::npos) << told;
    // With no objects, neither request nor the timer button changes anything the window shows.
    window.handleMessage(link::message::RunCommands, 0, 0);
    window.handleMessage(link::message::LoadTables, 0, 0);
    QTest::mouseClick(window.frame().findChild<QPushButton*>("timerStart"), Qt::LeftButton);
    EXPECT_TRUE(window.frame().findChild<QLabel*>("commandFileName")->text().isEmpty());
}

} // namespace
} // namespace transfer_worker::app
