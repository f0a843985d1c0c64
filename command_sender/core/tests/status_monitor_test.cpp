/*
 * Tests StatusMonitor, which drives one send of sys.CommandFilePath. load reads the window's texts
 * from the settings, and activate(handle) checks the file and hands the handle and path to the
 * library. Each tick of the fake poll timer then reads the return code until the run ends. The end
 * result becomes a message box titled with the window caption and sets closeRequested; a dialled
 * line (CommMode 1) is closed and followed by a 1000 ms pause. stop, closedByUser and a stop
 * signal already pending each send SetCtrlBreak to the library.
 */
#include "command_sender/core/status_monitor.h"

#include "command_sender/core/tests/sender_fixture.h"

namespace command_sender {
namespace {

// Passed to activate; the tests check that it reaches SetHwndShm unchanged.
constexpr std::int32_t Handle = 0x1234;

class StatusMonitorTest : public testing::SenderFixture {
protected:
    // A command file in the program folder, made the one to send.
    void useFile(std::string_view content, std::int16_t mode = 0)
    {
        // write returns the path of the file it made, which becomes the one to send.
        sys.CommandFilePath = folder.write("JOB.CMD", content).string();
        sys.CommMode = mode;
    }
    // Load and first activation, as the window does when it is shown.
    void open()
    {
        monitor.load();
        monitor.activate(Handle);
    }
    // Polls until the window asks to close (at most n polls).
    void pollUntilClosed(int n = 10)
    {
        // Caps the loop at n ticks so a run that never ends cannot hang the test.
        for (int i = 0; i < n && !monitor.state().closeRequested; ++i)
            monitor.tick();
    }

    testing::FakePollTimer timer;
    StatusMonitor monitor{sys, library, clock, timer};
};

TEST_F(StatusMonitorTest, ANormalEndShowsMessage151AndClosesAfterTheRunHasEnded)
{
    useFile("000001,1,2,0,A.LOG\r\n/30-00/\r\n");
    // Two running polls, then success: the window has to stay open and silent until the third
    // tick.
    library.returnCodes = {-1, -1, 0};
    open();
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.interval, PollInterval);
    EXPECT_EQ(monitor.state().statusText, "Now Communicating...");
    // The terminal line shows the first field of the file's first line.
    EXPECT_EQ(monitor.state().terminalLine, "Terminal No.  =000001");
    EXPECT_FALSE(monitor.state().offScreen);

    monitor.tick();
    monitor.tick();
    EXPECT_FALSE(monitor.state().closeRequested);
    EXPECT_TRUE(boxes.boxes.empty());
    monitor.tick();
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(monitor.state().closeRequested);
    EXPECT_TRUE(monitor.state().restoreMainWindow);
    EXPECT_EQ(monitor.state().statusText, "Normal End Communication");
    EXPECT_EQ(messages(), std::vector<std::string>{"message 151"});
    EXPECT_EQ(boxes.boxes[0].title, "Communication Status");

    const std::string path = sys.CommandFilePath;
    // The handle is given first, then the path with mode 0; one GetReturnCode follows for each
    // tick.
    EXPECT_EQ(calls, (std::vector<std::string>{"SetHwndShm(0," + std::to_string(Handle) + ")",
                                               "SetCmdfnmShm(" + path + ",0)", "GetReturnCode", "GetReturnCode",
                                               "GetReturnCode"}));
    // The path travels in a fixed-size field: the path, one NUL, then spaces up to
    // CommandPathFieldSize.
    ASSERT_EQ(library.lastPathField.size(), CommandPathFieldSize);
    EXPECT_EQ(library.lastPathField, path + '\0' + std::string(CommandPathFieldSize - path.size() - 1, ' '));
}

TEST_F(StatusMonitorTest, EachResultShowsItsMessage)
{
    struct Case {
        std::int32_t result;
        std::string message;
    };
    // 36 and 100 show their own message, 101 shows 108, and -5 shows an empty text; all four end
    // as an abort.
    for (const auto& [result, message] : {Case{36, "message 36"}, Case{100, "message 100"},
                                          Case{101, "message 108"}, Case{-5, ""}}) {
        // A fresh monitor for each case, so no state carries over; the library, timer and boxes
        // are shared and reset by hand.
        StatusMonitor run{sys, library, clock, timer};
        useFile("000001,1,2,0,A.LOG\r\n");
        library.returnCodes = {result};
        boxes.boxes.clear();
        run.load();
        run.activate(Handle);
        run.tick();
        EXPECT_EQ(messages(), std::vector<std::string>{message}) << result;
        EXPECT_EQ(run.state().statusText, "Abort End Communication") << result;
        EXPECT_TRUE(run.state().closeRequested);
    }
}

TEST_F(StatusMonitorTest, StatusTextsComeFromTheSettingsUpToTheirCount)
{
    // CommMsgCnt=2 limits the lookup to the first two status texts, so CommMsg04 is ignored and
    // the end text stays the built-in one.
    writeIni("[Communication Status Information]\r\nTitle=Status\r\nCommMsgCnt=2\r\nCommMsg01=Sending\r\n"
             "CommMsg04=Done\r\nButtonName01=Stop\r\n");
    useFile("000001,1,2,0,A.LOG\r\n");
    library.returnCodes = {0};
    open();
    EXPECT_EQ(monitor.state().caption, "Status");
    EXPECT_EQ(monitor.state().statusText, "Sending");
    EXPECT_EQ(monitor.state().buttonText, "Stop");
    monitor.tick();
    EXPECT_EQ(monitor.state().statusText, "Normal End Communication");
    EXPECT_EQ(boxes.boxes[0].title, "Status");
}

TEST_F(StatusMonitorTest, ARunOverADialledLineClosesTheLineBeforeTheMessage)
{
    useFile("000001,1,2,0,A.LOG\r\n", 1);
    library.returnCodes = {0};
    open();
    calls.clear();
    monitor.tick();
    // On a dialled line, the line is closed and a 1000 ms pause taken after the result is read and
    // before the box is shown.
    EXPECT_EQ(calls, (std::vector<std::string>{"GetReturnCode", "CloseComm", "sleep(1000)"}));
}

TEST_F(StatusMonitorTest, AStopAsksTheWorkerToEndAndClosesADialledLine)
{
    useFile("000001,1,2,0,A.LOG\r\n", 1);
    open();
    monitor.tick();
    calls.clear();
    // stop breaks the run, closes the dialled line, stops the timer and shows 113.
    monitor.stop();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(calls, (std::vector<std::string>{"SetCtrlBreak", "CloseComm", "sleep(1000)"}));
    EXPECT_EQ(messages(), std::vector<std::string>{"message 113"});
    EXPECT_TRUE(monitor.state().closeRequested);

    // Once closing, nothing more happens.
    monitor.closedByUser();
    // Once closeRequested is set, neither closedByUser nor tick adds a call, so the log stays at
    // three.
    monitor.tick();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(StatusMonitorTest, ClosingByTheUserStopsTheRun)
{
    useFile("000001,1,2,0,A.LOG\r\n");
    open();
    calls.clear();
    // With CommMode 0 a user close only breaks the run; there is no line to close.
    monitor.closedByUser();
    EXPECT_EQ(calls, std::vector<std::string>{"SetCtrlBreak"});
    EXPECT_EQ(messages(), std::vector<std::string>{"message 113"});
}

TEST_F(StatusMonitorTest, AnEndAskedForBeforeTheRunStartsNoRun)
{
    useFile("000001,1,2,0,A.LOG\r\n");
    // A stop signal already set makes activate send the break instead of the handle and path, so
    // the timer never starts.
    sys.stopSignal = 15;
    open();
    EXPECT_EQ(calls, std::vector<std::string>{"SetCtrlBreak"});
    EXPECT_EQ(messages(), std::vector<std::string>{"message 113"});
    EXPECT_TRUE(monitor.state().closeRequested);
    EXPECT_FALSE(timer.running);
}

TEST_F(StatusMonitorTest, TerminalNumberZeroRunsOffTheScreenAndStillReports)
{
    // Terminal 000000 makes the window run off screen; with messages off, 151 still reaches
    // error.txt.
    useFile("000000,1,2,0,A.LOG\r\n/FF-00/\r\n");
    library.returnCodes = {0};
    sys.ShowMessages = false;
    open();
    EXPECT_TRUE(monitor.state().offScreen);
    pollUntilClosed();
    EXPECT_EQ(folder.read("error.txt"), "151\r\n");
}

TEST_F(StatusMonitorTest, FilesThatCannotBeSentCloseTheWindowWithoutARun)
{
    struct Case {
        std::string content;
        std::vector<std::string> messages;
    };
    // An empty number field or an empty first line closes silently. An empty file or a non-numeric
    // number closes with a run-time error text. A quoted number padded with blanks is accepted.
    for (const auto& test : {Case{",1,2,0,A.LOG\r\n", {}}, Case{"\r\n000001,1,2,0,A.LOG\r\n", {}},
                             Case{"", {"Input past end of file"}}, Case{"12A,1,2,0,A.LOG\r\n", {"Type mismatch"}},
                             Case{"  \"000001\" ,1\r\n", {}}}) {
        StatusMonitor run{sys, library, clock, timer};
        useFile(test.content);
        calls.clear();
        boxes.boxes.clear();
        run.load();
        run.activate(Handle);
        // The quoted case is the only one that starts a run, so it is checked apart and skips the
        // closing checks.
        if (test.content.find('"') != std::string::npos) {
            EXPECT_FALSE(run.state().closeRequested) << "a quoted number is taken without its quotes";
            EXPECT_EQ(run.state().terminalLine, "Terminal No.  =000001");
            continue;
        }
        EXPECT_TRUE(run.state().closeRequested) << test.content;
        EXPECT_TRUE(calls.empty()) << test.content;
        EXPECT_EQ(messages(), test.messages) << test.content;
    }
}

TEST_F(StatusMonitorTest, AMissingFileOrPathOrTextEndsWithItsMessage)
{
    struct Case {
        std::string ini;
        std::string path;
        std::string message;
    };
    const std::string job = folder.write("JOB.CMD", "000001,1,2,0,A.LOG\r\n").string();
    // A blank or missing path, an empty Title or ButtonName01, or a non-numeric CommMsgCnt each
    // close with one box before any library call.
    for (const auto& test : {Case{"", "", "Bad file name or number"}, Case{"", "   ", "Bad file name or number"},
                             Case{"[Communication Status Information]\r\nTitle=\r\n", job, "message 101"},
                             Case{"[Communication Status Information]\r\nButtonName01=\r\n", job, "message 101"},
                             Case{"[Communication Status Information]\r\nCommMsgCnt=many\r\n", job, "Type mismatch"}}) {
        StatusMonitor run{sys, library, clock, timer};
        writeIni(test.ini);
        sys.CommandFilePath = test.path;
        calls.clear();
        boxes.boxes.clear();
        run.load();
        run.activate(Handle);
        EXPECT_TRUE(run.state().closeRequested) << test.ini;
        EXPECT_TRUE(calls.empty()) << test.ini;
        ASSERT_EQ(boxes.boxes.size(), 1u) << test.ini;
        // Only the start of the box is compared, because these texts may carry more after the
        // fixed part.
        EXPECT_EQ(boxes.boxes[0].text.substr(0, test.message.size()), test.message) << test.ini;
    }
}

TEST_F(StatusMonitorTest, ADialledLineIsClosedWhenTheWindowEndsWithoutARun)
{
    // The file is refused for its empty terminal field, yet the dialled line is still closed, with
    // its pause.
    useFile(",1,2,0,A.LOG\r\n", 1);
    open();
    EXPECT_TRUE(monitor.state().closeRequested);
    EXPECT_EQ(calls, (std::vector<std::string>{"CloseComm", "sleep(1000)"}));
}

TEST_F(StatusMonitorTest, AFileLongerThan32000BytesWarnsAndIsSent)
{
    // The file passes 32000 bytes, so message 105 warns, but the run still starts.
    useFile("000001,1,2,0,A.LOG\r\n" + std::string(32100, 'x'));
    open();
    EXPECT_EQ(messages(), std::vector<std::string>{"message 105"});
    EXPECT_TRUE(monitor.monitorStarted());
}

TEST_F(StatusMonitorTest, APathTheSharedFieldCannotHoldIsRefused)
{
    // A path of exactly 255 bytes goes; one of 256 is refused before anything is sent.
    auto deepFile = [&](std::size_t length) {
        auto path = folder.path();
        // Adds 59-byte folders while there is room for a separator and another 60-byte step; the
        // file name then takes the rest, so the whole path is exactly length bytes.
        while (path.string().size() + 1 + 60 < length)
            path /= std::string(60 - 1, 'd');
        std::filesystem::create_directories(path);
        std::size_t rest = length - path.string().size() - 1;
        auto file = path / std::string(rest, 'f');
        std::ofstream(file) << "000001,1,2,0,A.LOG\r\n";
        return file.string();
    };
    sys.CommandFilePath = deepFile(255);
    ASSERT_EQ(sys.CommandFilePath.size(), 255u);
    open();
    EXPECT_TRUE(monitor.monitorStarted());

    StatusMonitor longer{sys, library, clock, timer};
    // One byte more is refused with a box before any library call.
    sys.CommandFilePath = deepFile(256);
    calls.clear();
    longer.load();
    longer.activate(Handle);
    EXPECT_TRUE(longer.state().closeRequested);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("longer than 255 bytes"), std::string::npos);
}

TEST(StatusMonitorField, TerminalNumberIsTheFirstFieldOfTheFirstLine)
{
    // The field is trimmed of blanks, ends at a line break, and may be quoted to hold a comma;
    // blanks alone give an empty field, and only empty input fails.
    EXPECT_EQ(*terminalNumberOf("000001,1,2"), "000001");
    EXPECT_EQ(*terminalNumberOf("  42  ,1"), "42");
    EXPECT_EQ(*terminalNumberOf("7\r\n,1"), "7");
    EXPECT_EQ(*terminalNumberOf("\"1,2\",3"), "1,2");
    EXPECT_EQ(*terminalNumberOf("   "), "");
    EXPECT_FALSE(terminalNumberOf("").ok());
}

} // namespace
} // namespace command_sender
