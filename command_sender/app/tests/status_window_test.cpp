// The status window as a person meets it: the keys that stop a run, as the
// window system delivers them, and what the window shows while the result
// message waits for an answer.
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>

#include "command_sender/app/main_window.h"
#include "command_sender/app/status_window.h"
#include "command_sender/app/tests/app_fixture.h"

namespace command_sender::app {
namespace {

using testing::AppFixture;
using testing::whenModal;

class StatusWindowTest : public AppFixture {
protected:
    StatusWindowTest() { sys.CommandFilePath = commandFile("run.cmd"); }

    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

// A key as X11 hands it to Qt: Qt key, modifiers, native keysym.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keysym;
    bool stops;
};

TEST_F(StatusWindowTest, CtrlBreakInEveryFormAndEscapeStopTheRunAPlainPauseDoesNot)
{
    const KeyCase cases[] = {
        {"Ctrl+Break on X11", 0, Qt::ControlModifier, 0xFF6B, true},
        {"Break keysym alone", 0, Qt::NoModifier, 0xFF6B, true},
        {"Ctrl+Pause", Qt::Key_Pause, Qt::ControlModifier, 0xFF13, true},
        {"Escape, the Cancel key", Qt::Key_Escape, Qt::NoModifier, 0xFF1B, true},
        {"Pause alone", Qt::Key_Pause, Qt::NoModifier, 0xFF13, false},
    };
    for (const KeyCase& key : cases) {
        calls.clear();
        boxes.boxes.clear();
        StatusWindow status(context, nullptr);
        whenModal<StatusWindow>([&key](StatusWindow& window) {
            QTRY_VERIFY(window.monitor().monitorStarted());
            // To the top-level window, as the window system delivers it: the
            // window hands it to the focused control, and the dialog sees
            // what the button leaves alone.
            for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key.key, key.modifiers, 0, key.keysym, 0);
                QApplication::sendEvent(window.windowHandle(), &event);
            }
            if (!key.stops) {
                EXPECT_FALSE(window.monitor().state().closeRequested) << key.name;
                window.findChild<QPushButton*>()->click();
            }
        });
        status.exec();
        EXPECT_EQ(count("SetCtrlBreak"), 1) << key.name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << key.name;
        EXPECT_EQ(boxes.boxes[0].text, "message 113") << key.name;
    }
}

TEST_F(StatusWindowTest, TheOutcomeIsDrawnBeforeItsMessageShows)
{
    struct Case {
        int result;
        const char* message;
        const char* status;
    };
    for (auto [result, message, statusText] : {Case{0, "message 151", "Normal End Communication"},
                                               Case{38, "message 38", "Abort End Communication"}}) {
        boxes.boxes.clear();
        library.returnCodes = {-1, result};
        StatusWindow status(context, nullptr);
        QString shown;
        boxes.onBox = [&](const platform::MessageBoxRequest&) {
            for (auto* label : status.findChildren<QLabel*>())
                if (label->isVisible())
                    shown = label->text();
        };
        status.exec();
        boxes.onBox = {};
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, message);
        EXPECT_EQ(shown.toStdString(), statusText);
    }
}

TEST_F(StatusWindowTest, TheMainCaptionNamesTheOpenedFileWhileItIsSent)
{
    library.returnCodes = {0}; // the table load
    MainWindow window(context, {});
    ASSERT_EQ(window.load(), LoadOutcome::Ready);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.state().Activated; }, 5000));
    answerDialogs(commandFile("SEND.CMD"));
    library.returnCodes = {-1, 0};
    QString captionDuringRun;
    whenModal<StatusWindow>([&](StatusWindow&) { captionDuringRun = window.windowTitle(); });
    window.fileCommand(5); // Open & Comm
    EXPECT_EQ(captionDuringRun, "PARVANE - SEND.CMD");
}

} // namespace
} // namespace command_sender::app
