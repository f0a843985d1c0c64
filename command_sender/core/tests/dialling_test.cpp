/*
 * Tests TelePhone, which dials a number over the modem library and waits for the answer, along
 * with the dialer window's text loading and helpers. A TelePhone is loaded from the settings and
 * then activated with a number. Activation opens the line, sends the optional initialisation
 * command and, after a 5000 ms sleep, the dial command. The phone is then polled by tick() from a
 * fake timer until it connects, times out, fails or is cancelled. The fake library records each
 * call as a string in calls and replays its scripted results, so tests compare whole call
 * sequences; on a connection the callback given at construction stands for the status window.
 */
#include "command_sender/core/dialling.h"

#include <unistd.h>

#include "command_sender/core/tests/sender_fixture.h"

namespace command_sender {
namespace {

class TelePhoneTest : public testing::SenderFixture {
protected:
    // OpenComm is given this path, as the recorded calls show.
    void SetUp() override { sys.CommandFilePath = "/run/cmd.tmp"; }

    // Loads with settings and activates with number.
    void dial(std::string_view settings, std::string_view number = " 0301234 ")
    {
        writeIni(settings);
        phone.load();
        phone.activate(number);
    }
    // One poll after half a second.
    void tick()
    {
        clock.advance(PollInterval);
        phone.tick();
    }
    // Returns the calls made after the first dial command; the flag is updated after the push, so
    // the dial command itself is left out.
    std::vector<std::string> callsAfterDial() const
    {
        std::vector<std::string> rest;
        bool dialled = false;
        for (const auto& call : calls) {
            if (dialled)
                rest.push_back(call);
            dialled = dialled || call.rfind("SendModem(ATD", 0) == 0;
        }
        return rest;
    }

    testing::FakePollTimer timer;
    int statusWindows = 0;
    // Counts status windows and records CommMode at the moment the window is shown.
    TelePhone phone{sys, library, clock, timer, [this] {
                        ++statusWindows;
                        calls.push_back("status(" + std::to_string(sys.CommMode) + ")");
                    }};
};

TEST_F(TelePhoneTest, AConnectionHandsTheOpenLineToTheStatusWindow)
{
    // Two polls without an answer, then a connection on the third ChkConnect.
    library.connects = {-1, -1, 0};
    dial("");
    EXPECT_EQ(phone.state().statusText, "Dialing... - 0301234");
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.interval, PollInterval);
    tick();
    tick();
    EXPECT_EQ(statusWindows, 0);
    tick();
    // On connection the timer stops, the dialer asks to close, and the process id goes to the
    // library. CommMode becomes 1 before the status window opens.
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(phone.state().closeRequested);
    EXPECT_EQ(sys.CommMode, 1);
    EXPECT_EQ(library.lastProcessId, ::getpid());
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenComm(/run/cmd.tmp)", "sleep(5000)", "SendModem(ATDT0301234\r)",
                                               "ChkConnect", "ChkConnect", "ChkConnect", "SetHcomShm", "SetMMPidShm",
                                               "status(1)"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TelePhoneTest, TheInitialisationCommandGoesFirstAndTheDialSettingChoosesToneOrPulse)
{
    struct Case {
        std::string settings;
        std::vector<std::string> calls;
    };
    const std::string open = "OpenComm(/run/cmd.tmp)";
    for (const auto& test : {
             // The init command is trimmed and sent before the sleep, and quoted blanks count as
             // no command. DialSetting 1 or 7 dials by pulse (ATDP); 00 or no setting dials by
             // tone (ATDT).
             Case{"[Modem Information]\r\nInitCommand= ATZ \r\n", {open, "SendModem(ATZ\r)", "sleep(5000)", "SendModem(ATDT5\r)"}},
             Case{"[Modem Information]\r\nInitCommand=\"   \"\r\n", {open, "sleep(5000)", "SendModem(ATDT5\r)"}},
             Case{"[Dial Setting Information]\r\nDialSetting=1\r\n", {open, "sleep(5000)", "SendModem(ATDP5\r)"}},
             Case{"[Dial Setting Information]\r\nDialSetting=7\r\n", {open, "sleep(5000)", "SendModem(ATDP5\r)"}},
             Case{"[Dial Setting Information]\r\nDialSetting=00\r\n", {open, "sleep(5000)", "SendModem(ATDT5\r)"}},
         }) {
        // A fresh TelePhone per case, with no status callback.
        TelePhone attempt{sys, library, clock, timer, {}};
        writeIni(test.settings);
        calls.clear();
        attempt.load();
        attempt.activate("5");
        EXPECT_EQ(calls, test.calls) << test.settings;
    }
}

TEST_F(TelePhoneTest, TheWaitEndsAtTheFirstTickPastTheTimeOutOrTheTickLimit)
{
    // A TimeOut of 30000 ms at one poll per 500 ms gives 60 ticks. After 60 polls exactly 30 s
    // have passed, which is not yet past the time-out, so the 61st poll ends the wait.
    dial("[Dialing Information]\r\nTimeOut=30000\r\n[Modem Information]\r\nEndCommand=ATH\r\n");
    EXPECT_EQ(phone.TickLimit(), 60);
    for (int i = 0; i < 60; ++i)
        tick();
    EXPECT_FALSE(phone.state().closeRequested);
    tick();
    EXPECT_TRUE(phone.state().closeRequested);
    EXPECT_FALSE(timer.running);
    // The time-out shows one box titled Dialing; the configured end command then hangs up and the
    // line closes.
    EXPECT_EQ(messages(), std::vector<std::string>{"message 114"});
    EXPECT_EQ(boxes.boxes[0].title, "Dialing");
    std::vector<std::string> after = callsAfterDial();
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(after.end() - 2, after.end()),
              (std::vector<std::string>{"SendModem(ATH\r)", "CloseComm"}));
}

TEST_F(TelePhoneTest, PollsThatComeLateEndTheWaitOnceTheTimeOutHasPassed)
{
    // A busy window polls every second: the tick count stays far below its
    // limit, the time of day decides.
    dial("[Dialing Information]\r\nTimeOut=30000\r\n");
    // With a poll each second the tick count stays near 30, so the clock ends the wait: the 31st
    // poll is the first one past 30 s.
    int ticks = 0;
    while (!phone.state().closeRequested && ticks < 60) {
        clock.advance(std::chrono::milliseconds(1000));
        phone.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 31);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 114"});
}

TEST_F(TelePhoneTest, ATimeOutOfZeroEndsAtTheFirstWaitingTick)
{
    dial("[Dialing Information]\r\nTimeOut=0\r\n");
    EXPECT_EQ(phone.TickLimit(), 0);
    phone.tick(); // no time has passed, the tick count alone ends it
    EXPECT_EQ(messages(), std::vector<std::string>{"message 114"});
    // Even a zero limit polls once before hanging up with the default ATH0.
    EXPECT_EQ(callsAfterDial(), (std::vector<std::string>{"ChkConnect", "SendModem(ATH0\r)", "CloseComm"}));
}

TEST_F(TelePhoneTest, ACallOverMidnightEndsByTheTickLimit)
{
    // The dial command goes out at 23:59:55; from the 10th poll on the time
    // of day has restarted and the elapsed time is negative.
    testing::ManualClock lateClock{calls, 86390.0f};
    TelePhone late{sys, library, lateClock, timer, {}};
    writeIni("");
    late.load();
    late.activate("5");
    // Once the clock has wrapped it cannot end the wait, so the tick count ends it at the 61st
    // poll.
    int ticks = 0;
    while (!late.state().closeRequested && ticks < 100) {
        lateClock.advance(PollInterval);
        late.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 61);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 114"});
}

TEST_F(TelePhoneTest, FailuresOnTheLineEndTheCallWithTheirMessage)
{
    struct Case {
        std::int32_t open;
        std::deque<std::int32_t> sends;
        std::deque<std::int32_t> connects;
        std::string settings;
        std::vector<std::string> calls;
        std::string message;
    };
    const std::string open = "OpenComm(/run/cmd.tmp)";
    const std::string init = "[Modem Information]\r\nInitCommand=ATZ\r\n";
    // An open result of 7 fails before anything else and closes nothing. A failed init or dial
    // send closes the line, and a ChkConnect result of 3 hangs up first. Each case ends with one
    // message and the timer stopped.
    const std::vector<Case> cases = {
        {7, {}, {}, "", {open}, "message 112"},
        {0, {1}, {}, init, {open, "SendModem(ATZ\r)", "CloseComm"}, "message 180"},
        {0, {1}, {}, "", {open, "sleep(5000)", "SendModem(ATDT5\r)", "CloseComm"}, "message 180"},
        {0, {}, {3}, "", {open, "sleep(5000)", "SendModem(ATDT5\r)", "ChkConnect", "SendModem(ATH0\r)", "CloseComm"},
         "message 180"},
    };
    for (const auto& test : cases) {
        // The callback fails the test if a failure ever opens the status window.
        TelePhone attempt{sys, library, clock, timer, [] { FAIL() << "no status window after a failure"; }};
        writeIni(test.settings);
        library.openResult = test.open;
        library.sendResults = test.sends;
        library.connects = test.connects;
        calls.clear();
        boxes.boxes.clear();
        attempt.load();
        attempt.activate("5");
        // One poll, so the ChkConnect case reaches its scripted result.
        attempt.tick();
        EXPECT_EQ(calls, test.calls) << test.message;
        EXPECT_EQ(messages(), std::vector<std::string>{test.message});
        EXPECT_TRUE(attempt.state().closeRequested);
        EXPECT_FALSE(timer.running);
    }
}

TEST_F(TelePhoneTest, CancelHangsUp)
{
    dial("");
    // One poll first, so the cancel comes while the call is waiting.
    phone.tick();
    calls.clear();
    phone.cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"SendModem(ATH0\r)", "CloseComm"}));
    EXPECT_TRUE(phone.state().closeRequested);
    EXPECT_FALSE(timer.running);
    // After the user closes the window a late poll makes no call, so the count stays at the two
    // hang-up calls.
    phone.closedByUser();
    phone.tick();
    EXPECT_EQ(calls.size(), 2u);
}

// Refused before the line opens: a number that could give the modem
// another command, one with nothing to dial (taken for a call), and one
// longer than a modem takes (a wait for an answer that never comes).
TEST_F(TelePhoneTest, ANumberThatCannotBeDialledIsRefusedBeforeTheLineOpens)
{
    // Each number below is refused with one message and no library call at all.
    for (const std::string& number : std::vector<std::string>{"123;H", "123\rATZ", "12a", "", "   ", ",W",
                                                               std::string(33, '5')}) {
        TelePhone attempt{sys, library, clock, timer, {}};
        calls.clear();
        boxes.boxes.clear();
        writeIni("");
        attempt.load();
        attempt.activate(number);
        EXPECT_TRUE(calls.empty()) << number;
        EXPECT_EQ(messages(), std::vector<std::string>{"message 180"});
    }
    // Digits, blanks, brackets, dashes and the listed dial modifiers are accepted, and 32
    // characters are the most; 33 were refused above.
    EXPECT_TRUE(isDialString("0,9W(03) 123-45 *#+!@w"));
    EXPECT_TRUE(isDialString(std::string(32, '5')));
}

TEST_F(TelePhoneTest, SettingsThatCannotBeReadPlaceNoCall)
{
    // An empty or non-numeric TimeOut, an empty EndCommand or an empty DialSetting makes load()
    // fail with one box; activate() then only asks to close.
    for (const char* settings : {"[Dialing Information]\r\nTimeOut=\r\n", "[Dialing Information]\r\nTimeOut=soon\r\n",
                                 "[Modem Information]\r\nEndCommand=\r\n",
                                 "[Dial Setting Information]\r\nDialSetting=\r\n"}) {
        TelePhone attempt{sys, library, clock, timer, {}};
        calls.clear();
        boxes.boxes.clear();
        writeIni(settings);
        EXPECT_FALSE(attempt.load());
        attempt.activate("5");
        EXPECT_TRUE(attempt.state().closeRequested) << settings;
        EXPECT_TRUE(calls.empty()) << settings;
        EXPECT_EQ(boxes.boxes.size(), 1u) << settings;
    }
}

class DialerTest : public testing::SenderFixture {};

TEST_F(DialerTest, TextsComeInWindowOrderWithTheShortCutNames)
{
    writeIni("[Dial Information]\r\nTitle=Dial pad\r\nNumButton11=Star\r\n"
             "[Shortening Dial Information]\r\nShorteningName02=Shop\r\n");
    // Missing texts fall back to defaults. NumButton11 fills keys[10] and ShorteningName02 fills
    // shortcutNames[1], because the file counts from one.
    auto texts = LoadDialerTexts(sys);
    EXPECT_TRUE(texts.complete);
    EXPECT_EQ(texts.caption, "Dial pad");
    EXPECT_EQ(texts.menuEditShort, "Shortening Edit(&s)");
    EXPECT_EQ(texts.dialButton, "Dialing");
    EXPECT_EQ(texts.keys[0], "0");
    EXPECT_EQ(texts.keys[10], "Star");
    EXPECT_EQ(texts.keys[11], "#");
    EXPECT_EQ(texts.frame, "Shortening Dial");
    EXPECT_EQ(texts.entryLabels[9], "10");
    EXPECT_EQ(texts.shortcutNames[1], "Shop");
    EXPECT_EQ(texts.shortcutNames[0], "");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DialerTest, AMissingTextStopsTheReading)
{
    // The empty ShorteningMsg03 stops the reading: labels before it are filled, while it and the
    // later ones stay empty. The box takes the caption read so far.
    writeIni("[Dial Information]\r\nTitle=Dial pad\r\nShorteningMsg03=\r\n");
    auto texts = LoadDialerTexts(sys);
    EXPECT_FALSE(texts.complete);
    EXPECT_EQ(texts.entryLabels[1], "2");
    EXPECT_EQ(texts.entryLabels[2], "");
    ASSERT_EQ(messages(), std::vector<std::string>{"message 101"});
    EXPECT_EQ(boxes.boxes[0].title, "Dial pad");
}

TEST_F(DialerTest, DialIsEnabledOnlyWithACommandFileAndANumber)
{
    // Dial is enabled only with both a command file path and a number, whatever the first
    // argument.
    EXPECT_TRUE(dialEnabledAfterChange(false, "/run/cmd.tmp", "5"));
    EXPECT_FALSE(dialEnabledAfterChange(false, "", "5"));
    EXPECT_FALSE(dialEnabledAfterChange(false, "/run/cmd.tmp", ""));
    EXPECT_TRUE(dialEnabledAfterChange(true, "/run/cmd.tmp", "55"));
    EXPECT_FALSE(dialEnabledAfterChange(true, "/run/cmd.tmp", ""));
    // Keys 0 to 9 are their digits; 10 and 11 are * and #.
    EXPECT_EQ(keypadCharacter(7), '7');
    EXPECT_EQ(keypadCharacter(10), '*');
    EXPECT_EQ(keypadCharacter(11), '#');
}

TEST_F(DialerTest, AFilledShortCutGivesItsNumberAndAnEmptyOneOpensTheBook)
{
    writeIni("[Shortening Dial Information]\r\nShorteningName03=Shop\r\nShorteningNo03=555\r\n");
    // The index counts from zero, so index 2 reads ShorteningName03 and ShorteningNo03; a filled
    // entry leaves PresetShortCutNo at 0.
    auto filled = clickShortcut(sys, 2, "Shop");
    EXPECT_FALSE(filled.openBook);
    EXPECT_EQ(filled.number, "555");
    EXPECT_EQ(filled.name, "Shop");
    EXPECT_EQ(sys.PresetShortCutNo, 0);

    // A blank name opens the book and presets entry 5, one past the index.
    auto empty = clickShortcut(sys, 4, "  ");
    EXPECT_TRUE(empty.openBook);
    EXPECT_EQ(sys.PresetShortCutNo, 5);
}

} // namespace
} // namespace command_sender
