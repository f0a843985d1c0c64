/*
 * Checks CommJobs through the sender fixture: the fake library, the manual clock and
 * RecordingWindows all append to the one calls log, so each test compares the exact order of
 * library calls, sleeps and opened windows. temp() reads the temporary command file a job wrote,
 * and messages() lists the boxes shown. The cases cover sending the editor text, the switch-off
 * job, handing text to the dial pad, and hanging up with its failure paths and mode-change
 * settings.
 */
#include "command_sender/core/comm_jobs.h"

#include "command_sender/core/tests/sender_fixture.h"

namespace command_sender {
namespace {

// From these keys the switch-off and hang-up jobs build the first line of the temporary file; the
// expected texts end it with LogFilePath, "RUN.LOG".
const std::string HeaderKeys = "[Serial Port Information]\r\nComPortIdx=0\r\nDataRateIdx=2\r\nDuplexTypeIdx=1\r\n"
                               "[Wizard comm Information]\r\nLogFilePath=RUN.LOG\r\n";

class RecordingWindows final : public JobWindows {
public:
    RecordingWindows(const SysSub& sys, std::vector<std::string>& log) : m_sys(sys), m_log(log) {}
    void showStatusWindow() override
    {
        // Records the path and mode as they stand when the window opens, which checks the hand-off
        // through SysSub.
        m_log.push_back("status(" + m_sys.CommandFilePath + "," + std::to_string(m_sys.CommMode) + ")");
    }
    void showDialer() override { m_log.push_back("dialer(" + m_sys.CommandFilePath + ")"); }

private:
    const SysSub& m_sys;
    std::vector<std::string>& m_log;
};

class CommJobsTest : public testing::SenderFixture {
protected:
    std::string tempPath() const { return sys.commandTempFile.string(); }

    // Declared before jobs, so it is built before jobs takes a reference to it.
    RecordingWindows windows{sys, calls};
    CommJobs jobs{sys, library, clock, windows};
};

TEST_F(CommJobsTest, CommunicationSendsTheEditorTextUnchanged)
{
    sys.CommMode = 1;
    // CommMode is set to 1 here, yet the recorded status window shows mode 0, so Communication
    // sets the mode itself.
    jobs.Communication("000001,1,2,0,A.LOG\r\n/30-00/", "Parvane - Untitled");
    EXPECT_EQ(temp(), "000001,1,2,0,A.LOG\r\n/30-00/");
    EXPECT_EQ(calls, std::vector<std::string>{"status(" + tempPath() + ",0)"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CommJobsTest, ABlankTextIsNotSent)
{
    // The stale content must survive, proving that a blank text neither rewrites the file nor
    // opens a window.
    folder.write("run/cmd.tmp", "stale");
    jobs.Communication("   ", "Parvane - Untitled");
    jobs.Communication("", "Parvane - Untitled");
    EXPECT_EQ(messages(), (std::vector<std::string>{"message 111", "message 111"}));
    EXPECT_EQ(boxes.boxes[0].title, "Parvane - Untitled");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(temp(), "stale");
}

TEST_F(CommJobsTest, ATemporaryFileThatCannotBeWrittenStopsTheJob)
{
    // The temporary file's folder is a plain file: nothing can be written there.
    folder.write("blocked", "");
    // A folder path that runs through a plain file cannot be created, so the write fails.
    sys.commandTempFile = folder / "blocked" / "cmd.tmp";
    jobs.Communication("000001,1,2,0,A.LOG\r\n/30-00/", "Parvane");
    jobs.DialOn("000001,1,2,0,A.LOG\r\n/30-00/", "Parvane");
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The failure message names the temporary file.
    EXPECT_NE(boxes.boxes[0].text.find("cmd.tmp"), std::string::npos);
}

TEST_F(CommJobsTest, SwitchOffJobSendsTheReadyMadeFile)
{
    writeIni(HeaderKeys);
    jobs.RegisterOff("Parvane");
    EXPECT_EQ(temp(), "000000,1,2,1,RUN.LOG\r\n/FF-00/\r\n");
    EXPECT_EQ(calls, std::vector<std::string>{"status(" + tempPath() + ",0)"});

    calls.clear();
    // With no header keys in the settings, nothing is sent.
    writeIni("");
    jobs.RegisterOff("Parvane");
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommJobsTest, DialOnHandsTheTextOrNothingToTheDialPad)
{
    jobs.DialOn("000001,1,2,0,A.LOG\r\n/30-00/", "Parvane");
    EXPECT_EQ(temp(), "000001,1,2,0,A.LOG\r\n/30-00/");
    jobs.DialOn("  ", "Parvane");
    // A blank text still opens the dial pad, with an empty path.
    EXPECT_EQ(calls, (std::vector<std::string>{"dialer(" + tempPath() + ")", "dialer()"}));
}

TEST_F(CommJobsTest, DialOffHangsUpWithTheEndCommand)
{
    writeIni(HeaderKeys);
    jobs.DialOff("Parvane");
    EXPECT_EQ(temp(), "000001,1,2,1,RUN.LOG\r\n");
    // Without a [Modem Information] section the end command is "ATH", sent with a carriage return
    // added, and message 166 follows the close.
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenComm(" + tempPath() + ")", "SendModem(ATH\r)", "CloseComm"}));
    EXPECT_EQ(messages(), std::vector<std::string>{"message 166"});
}

TEST_F(CommJobsTest, DialOffSendsTheModeChangeBetweenTwoPausesFirst)
{
    writeIni(HeaderKeys + "[Modem Information]\r\nEndCommand=ATH0\r\nModeChangeFlag=1\r\n"
                          "ModeChangeCommand=+++\r\nModeChangeWait=500\r\n");
    jobs.DialOff("Parvane");
    // The mode-change command sits between two pauses of ModeChangeWait milliseconds, before the
    // end command.
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenComm(" + tempPath() + ")", "sleep(500)", "SendModem(+++)",
                                               "sleep(500)", "SendModem(ATH0\r)", "CloseComm"}));
}

TEST_F(CommJobsTest, DialOffFailuresCloseTheLineAndSayWhy)
{
    struct Case {
        std::string modem;
        std::int32_t openResult;
        std::vector<std::string> calls;
        std::string message;
    };
    const std::string open = "OpenComm(" + tempPath() + ")";
    // A failed OpenComm shows message 112 without CloseComm; an empty end command, mode-change
    // command or wait closes the line and shows message 101; a wait that is not a number shows a
    // type mismatch.
    const std::vector<Case> cases = {
        {"", 5, {open}, "message 112"},
        {"EndCommand=\r\n", 0, {open, "CloseComm"}, "message 101"},
        {"ModeChangeFlag=1\r\nModeChangeCommand=\r\n", 0, {open, "CloseComm"}, "message 101"},
        {"ModeChangeFlag=1\r\nModeChangeCommand=+++\r\nModeChangeWait=\r\n", 0, {open, "CloseComm"}, "message 101"},
        {"ModeChangeFlag=1\r\nModeChangeCommand=+++\r\nModeChangeWait=soon\r\n", 0, {open, "CloseComm"},
         "Type mismatch"},
    };
    for (const auto& test : cases) {
        writeIni(HeaderKeys + "[Modem Information]\r\n" + test.modem);
        library.openResult = test.openResult;
        calls.clear();
        // Cleared for each case so every case is checked against its own calls and boxes.
        boxes.boxes.clear();
        jobs.DialOff("Parvane");
        EXPECT_EQ(calls, test.calls) << test.modem;
        EXPECT_EQ(messages(), std::vector<std::string>{test.message}) << test.modem;
    }
}

TEST_F(CommJobsTest, AModeChangeFlagOtherThanOneSendsNoModeChange)
{
    writeIni(HeaderKeys + "[Modem Information]\r\nModeChangeFlag=2\r\nModeChangeCommand=+++\r\n");
    // A flag of 2 sends nothing, while a negative wait is logged as sleep(0) on both sides.
    EXPECT_EQ(*jobs.PrepareForCommClose(), 0);
    writeIni(HeaderKeys + "[Modem Information]\r\nModeChangeFlag=1\r\nModeChangeCommand=+++\r\nModeChangeWait=-5\r\n");
    EXPECT_EQ(*jobs.PrepareForCommClose(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep(0)", "SendModem(+++)", "sleep(0)"}));
}

} // namespace
} // namespace command_sender
