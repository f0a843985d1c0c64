// Dialling from the command sender through the real communication library
// (libqv_dll.so of the program folder), its worker QV_RS and the register
// simulator's modem on COM1: the windows as a person uses them, the calls as
// the modem sees them. The library creates the transfer's named objects
// under their real names, so this suite never runs beside another that does.
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "command_sender/app/dialer_window.h"
#include "command_sender/app/main_window.h"
#include "command_sender/app/shortcut_window.h"
#include "command_sender/app/telephone_window.h"
#include "command_sender/app/tests/app_fixture.h"
#include "command_sender/core/qv_dll_library.h"
#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "platform/profile.h"
#include "testing/environment_variable.h"
#include "testing/named_objects_lock.h"

namespace command_sender::app {
namespace {

using testing::whenModal;
using Events = std::vector<std::string>;

class RealDialling : public testing::AppFixture {
protected:
    void SetUp() override
    {
        ecr_testing::holdNamedObjectsLock();
        const auto runtime = folder / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        runtimeDir.emplace("XDG_RUNTIME_DIR", runtime.string());
        // The shared timers at 50 ms: the register has ample time to answer
        // on a loaded machine, a silent line still ends in seconds.
        tick.emplace("ECR_TICK_MS", "50");
        work = folder / "work";
        std::filesystem::create_directory(work);
    }

    void TearDown() override { stop(); }

    // Ends the worker and the modem; start() may follow.
    void stop()
    {
        if (dll)
            dll->EndQV();
        dll.reset();
        modem.reset();
    }

    // The modem on COM1 and the library with its worker.
    void start(std::vector<std::string> modemOptions = {})
    {
        modemOptions.insert(modemOptions.begin(), "--modem");
        modem = std::make_unique<end_to_end::Simulator>(folder.path(), folder / "runtime",
                                                        "modem" + std::to_string(++modems), modemOptions);
        ASSERT_FALSE(modem->device().empty());
        modemPort.emplace("ECR_COM1", modem->device());
        auto loaded = QvDll::load(qvDllPath(std::getenv("ECR_PROGRAM_FOLDER")));
        ASSERT_TRUE(loaded) << loaded.error().message;
        dll = std::move(*loaded);
        ASSERT_EQ(dll->InitQV(0), 0);
        // The fixture's clock never sleeps: the wait before the dial command
        // passes at once, and a call's time-out is counted in the window's
        // ticks, which run at their real interval.
        real.emplace(AppContext{sys, *dll, clock});
    }

    // What the command sender sends over the dialled line: a frame-only command.
    std::string commandText() const { return "000001,1,0,1,RUN.LOG," + work.string() + "\n/30-00/"; }

    Events modemEvents() const { return modem->events("modem"); }

    // Given back once the worker has ended.
    std::optional<ecr_testing::ScopedEnvironmentVariable> runtimeDir;
    std::optional<ecr_testing::ScopedEnvironmentVariable> tick;
    std::optional<ecr_testing::ScopedEnvironmentVariable> modemPort;
    std::filesystem::path work;
    std::unique_ptr<end_to_end::Simulator> modem;
    int modems = 0;
    std::unique_ptr<QvDll> dll;
    std::optional<AppContext> real;
};

TEST_F(RealDialling, DialOnCallsAShortCutEntryAndSendsTheFileOverTheCall)
{
    start();
    MainWindow window(*real, {});
    window.editor().setPlainText(QString::fromStdString(commandText()));
    bool dialled = false;
    whenModal<DialerWindow>([&](DialerWindow& dialer) {
        // The right button opens the book on that entry; its saved number
        // is what the button then puts into the number box.
        whenModal<ShortCutWindow>([&](ShortCutWindow& book) {
            QTRY_COMPARE(book.entryNumberBox().text(), QString("2"));
            QTRY_VERIFY(book.nameBox().isEnabled());
            book.nameBox().setFocus();
            QTest::keyClicks(&book.nameBox(), "Shop");
            QTest::keyClicks(&book.numberBox(), "5550123");
            QTest::mouseClick(&book.saveButton(), Qt::LeftButton);
            book.reject();
        });
        QTest::mouseClick(&dialer.shortcutButton(1), Qt::RightButton);
        EXPECT_EQ(dialer.shortcutButton(1).text().toStdString(), "Shop");
        QTest::mouseClick(&dialer.shortcutButton(1), Qt::LeftButton);
        EXPECT_EQ(dialer.numberBox().text().toStdString(), "5550123");
        ASSERT_TRUE(dialer.dialButton().isEnabled());
        QTest::mouseClick(&dialer.dialButton(), Qt::LeftButton); // returns when the call is over
        dialled = true;
        dialer.reject();
    });
    window.menuItem(2, 0)->trigger(); // Dial ON
    ASSERT_TRUE(dialled);

    EXPECT_EQ(messages(), std::vector<std::string>{"message 151"});
    EXPECT_TRUE(modem->awaitEvents("modem hangup", 1)) << "the call ends with the run";
    EXPECT_EQ(modemEvents(), (Events{"modem ATZ", "modem ATDT5550123", "modem online", "modem hangup"}));
    EXPECT_EQ(modem->events("command"), Events{"command /30-00/"});
}

TEST_F(RealDialling, AFailedOrUnansweredCallHangsUpWithItsMessage)
{
    struct Case {
        const char* reply;
        const char* message;
    };
    const Case cases[] = {
        {"BUSY", "message 180"},
        {"NO ANSWER", "message 180"},
        {"", "message 114"}, // a modem that never answers: the time-out
    };
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Dialing Information", "TimeOut", "1000"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reply);
        boxes.boxes.clear();
        start({"--dial-reply", test.reply});
        sys.CommandFilePath = folder.write("dial.cmd", commandText()).string();
        TelePhoneWindow call(*real, "5551234", nullptr);
        call.exec();
        EXPECT_EQ(messages(), std::vector<std::string>{test.message});
        EXPECT_TRUE(modem->awaitEvents("modem ATH0", 1));
        EXPECT_TRUE(modem->awaitEvents("dtr off", 1)) << "the line is closed";
        EXPECT_EQ(modemEvents(), (Events{"modem ATZ", "modem ATDT5551234", "modem ATH0"}));
        EXPECT_TRUE(modem->events("command").empty());
        stop();
    }
}

TEST_F(RealDialling, CancelWhileTheModemDialsHangsUp)
{
    start({"--dial-reply", ""});
    sys.CommandFilePath = folder.write("dial.cmd", commandText()).string();
    TelePhoneWindow call(*real, "5551234", nullptr);
    whenModal<TelePhoneWindow>([&](TelePhoneWindow& window) {
        QTRY_VERIFY_WITH_TIMEOUT(window.polling(), 10000);
        ASSERT_TRUE(modem->awaitEvents("modem ATDT5551234", 1));
        QTest::mouseClick(window.findChild<QPushButton*>(), Qt::LeftButton);
    });
    call.exec();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(modem->awaitEvents("modem ATH0", 1));
    EXPECT_TRUE(modem->awaitEvents("dtr off", 1));
    EXPECT_EQ(modemEvents(), (Events{"modem ATZ", "modem ATDT5551234", "modem ATH0"}));
}

TEST_F(RealDialling, DialOffHangsUpTheModemOnTheSettingsPort)
{
    start();
    MainWindow window(*real, {});
    window.menuItem(2, 1)->trigger(); // Dial OFF
    EXPECT_EQ(messages(), std::vector<std::string>{"message 166"});
    // The line is up only for the command: too short a time for the
    // simulator to see DTR on, so only the command is looked for.
    EXPECT_TRUE(modem->awaitEvents("modem ATH0", 1));
    EXPECT_EQ(modemEvents(), Events{"modem ATH0"});
    EXPECT_EQ(temp().substr(0, 9), "000001,1,");
}

} // namespace
} // namespace command_sender::app
