/*
 * Tests command-line parsing and the start-up life of the main window. MainWindowLife is built
 * from the settings, window state, fake library, FakeMainWindow and the arguments, and its
 * Form_Load, Form_Activate and Form_Unload are called in that order, as a real window would.
 * Form_Load changes the working folder, sets the caption, passes the debug flag and returns Ready,
 * EndNow or Closed. The first Form_Activate polls the library's return code between short event
 * runs, then either turns messages on for the editor or, for a /F file, loads it, opens the status
 * window and closes. All fakes log into one shared list, so tests compare exact call order and the
 * number left in error.txt.
 */
#include "command_sender/core/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <string>

#include "command_sender/core/command_line.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

TEST(CommandLineTest, OptionsAreWholeArgumentsAnywhere)
{
    // path is what remains after the options are taken out; quiet and plain are the flags expected
    // from /F and /P.
    struct Case {
        std::vector<std::string> arguments;
        std::string path;
        bool quiet;
        bool plain;
    };
    // Options match case-insensitively and only as whole arguments, so /Pat/files/a.cmd stays a
    // path. /p sets quiet as well as plain, a repeated option is consumed once with its other copy
    // joined into the path by a space, and a path of blanks becomes empty.
    for (const auto& test : {
             Case{{"/F", "x"}, "x", true, false},
             Case{{"x", "/p"}, "x", true, true},
             Case{{"/home/pat/files/a.cmd"}, "/home/pat/files/a.cmd", false, false},
             Case{{"/f", "/Pat/files/a.cmd"}, "/Pat/files/a.cmd", true, false},
             Case{{"/F", "C:\\JOBS\\A.CMD"}, "C:\\JOBS\\A.CMD", true, false},
             Case{{"/F", "a", "/f"}, "a /f", true, false},
             Case{{"/p", "/P", "b"}, "/p b", true, true},
             Case{{"my file.cmd"}, "my file.cmd", false, false},
             Case{{}, "", false, false},
             Case{{"  "}, "", false, false},
         }) {
        auto line = parseCommandLine(test.arguments);
        EXPECT_EQ(line.path, test.path) << test.path;
        EXPECT_EQ(line.quiet, test.quiet) << test.path;
        EXPECT_EQ(line.plainTextConversion, test.plain) << test.path;
    }
}

// Logs window actions instead of drawing them; runEventsFor logs its duration so tests can count
// the steps and sum the wait.
class FakeMainWindow final : public MainWindowView {
public:
    explicit FakeMainWindow(std::vector<std::string>& log) : m_log(log) {}
    platform::Result<std::string> text() const override { return m_text; }
    void setText(std::string text) override { m_text = std::move(text); }
    void processEvents() override {}
    void runEventsFor(std::chrono::milliseconds duration) override
    {
        m_log.push_back("events(" + std::to_string(duration.count()) + ")");
        // Lets a test change state partway through a wait, as a signal arriving between polls
        // would.
        if (duringEvents)
            duringEvents();
    }
    void moveOffScreen() override { m_log.push_back("offScreen"); }
    void closeWindow() override { m_log.push_back("close"); }
    void showStatusWindow() override { m_log.push_back("status"); }

    std::string m_text;
    // What happens while the window runs its events (a signal arrives).
    std::function<void()> duringEvents;

private:
    std::vector<std::string>& m_log;
};

// Both dialogs answer with an empty name, as a cancelled dialog does.
class NoDialogs final : public FileDialogs {
public:
    std::string open(std::string_view) override { return {}; }
    std::string save(std::string_view) override { return {}; }
};

// The main window's menu entries have no built-in text.
const std::string MenuKeys = "[Menu1 Caption]\r\nMemberCnt=2\r\nMember1=Open\r\nMember2=Close\r\n"
                             "[Menu2 Caption]\r\nMemberCnt=1\r\nMember1=Undo\r\n"
                             "[Menu3 Caption]\r\nMemberCnt=0\r\n[Menu4 Caption]\r\nMemberCnt=0\r\n";

class StartupTest : public testing::SenderFixture {
protected:
    // Form_Load changes the working folder, so the constructor saves it and the destructor
    // restores it for later tests' relative paths.
    StartupTest() : m_previousFolder(std::filesystem::current_path())
    {
        // Every start begins quiet; only a successful first activation turns messages on.
        sys.ShowMessages = false;
        // Form_Load needs these menu keys; without them it ends with 101, as
        // StartFailuresEndTheProgramLeavingTheirNumberInErrorTxt shows.
        writeIni(MenuKeys);
    }
    ~StartupTest() override { std::filesystem::current_path(m_previousFolder); }

    MainWindowLife life(std::vector<std::string> arguments)
    {
        return MainWindowLife(sys, window, library, view, std::move(arguments));
    }
    std::string textConv() const { return platform::readProfileString(sys.IniFilePath, "Parvane Etc", "TextConv"); }
    std::string errorFile() const { return folder.read("error.txt"); }

    MainWindowState window;
    FakeMainWindow view{calls};
    NoDialogs dialogs;
    // Declared after window and view because it holds references to them, and members are built in
    // declaration order.
    EditorDocument document{sys, window, view, dialogs};

private:
    std::filesystem::path m_previousFolder;
};

TEST_F(StartupTest, ANormalStartLoadsTheTablesAndShowsMessagesFromThenOn)
{
    auto main = life({});
    library.returnCodes = {0};
    // Ready does not yet mean the tables are loaded; the poll waits for Form_Activate.
    ASSERT_EQ(main.Form_Load(), LoadOutcome::Ready);
    EXPECT_EQ(std::filesystem::current_path(), folder.path());
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
    EXPECT_FALSE(sys.ShowMessages);
    main.Form_Activate();
    EXPECT_TRUE(window.Activated);
    // Messages are turned on only by the activation that finds the tables loaded.
    EXPECT_TRUE(sys.ShowMessages);
    // Without /p, the activation writes TextConv back as 0.
    EXPECT_EQ(textConv(), "0");
    // The library is initialised with flag 0 and asked to load its tables, then one poll answers
    // 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"InitQV(0)", "CnvDataLoad", "GetReturnCode"}));
}

TEST_F(StartupTest, TheTableWaitRunsTheWindowsEventsAndEndsWhenTheLoadAnswers)
{
    // The window is never put to sleep: it runs its events in short steps
    // between the polls, for at most 1000 ms in all.
    struct Case {
        std::deque<std::int32_t> returnCodes;
        int steps;
        bool activated;
    };
    // The first case answers 0 on the third poll, after two event steps. The second keeps the load
    // running until the 1000 ms limit, so the window is never activated.
    for (const auto& test : {Case{{-1, -1, 0}, 2, true}, Case{{-1}, 40, false}}) {
        auto main = life({});
        library.returnCodes = test.returnCodes;
        sys.ShowMessages = false; // as at every start
        window.Activated = false;
        main.Form_Load();
        calls.clear();
        main.Form_Activate();
        int steps = 0;
        long waited = 0;
        for (const auto& call : calls) {
            // A sleep would freeze the window, so every wait must go through runEventsFor.
            EXPECT_EQ(call.rfind("sleep", 0), std::string::npos) << call;
            if (call.rfind("events(", 0) != 0)
                continue;
            // The duration starts after the seven characters of "events("; stol stops at the
            // closing bracket.
            long step = std::stol(call.substr(7));
            EXPECT_GE(step, 20);
            EXPECT_LE(step, 50);
            ++steps;
            waited += step;
        }
        EXPECT_EQ(window.Activated, test.activated);
        if (test.activated) {
            EXPECT_EQ(steps, test.steps);
            EXPECT_EQ(calls.back(), "GetReturnCode");
        } else {
            // The steps add to exactly 1000 ms, and a load still running at that limit leaves 109.
            EXPECT_EQ(waited, 1000);
            EXPECT_EQ(errorFile(), "109\r\n");
        }
    }
}

TEST_F(StartupTest, TheLibraryGetsTheDebugFlag)
{
    // DebugFlg is passed to InitQV, and an empty value falls back to 0.
    writeIni(MenuKeys + "[Parvane Etc]\r\nDebugFlg=3\r\n");
    auto main = life({});
    main.Form_Load();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "InitQV(3)");
    writeIni(MenuKeys + "[Parvane Etc]\r\nDebugFlg=\r\n");
    calls.clear();
    main.Form_Load();
    EXPECT_EQ(calls.front(), "InitQV(0)");
}

TEST_F(StartupTest, StartFailuresEndTheProgramLeavingTheirNumberInErrorTxt)
{
    // Menu 2 counts two entries but has one.
    std::string missingMember = MenuKeys;
    // 11 is the length of "MemberCnt=1"; the counted second member does not exist.
    missingMember.replace(missingMember.find("MemberCnt=1"), 11, "MemberCnt=2");
    writeIni(missingMember);
    EXPECT_EQ(life({}).Form_Load(), LoadOutcome::EndNow);
    EXPECT_EQ(errorFile(), "101\r\n");
    // A menu fault ends the start before any library call.
    EXPECT_TRUE(calls.empty());

    writeIni(MenuKeys);
    // A non-zero init result closes the window, leaving 108.
    library.initResult = 1;
    EXPECT_EQ(life({}).Form_Load(), LoadOutcome::Closed);
    EXPECT_EQ(errorFile(), "108\r\n");
    EXPECT_EQ(calls.back(), "close");
}

TEST_F(StartupTest, TablesThatAreStillLoadingOrFailedEndTheProgram)
{
    struct Case {
        std::int32_t result;
        std::string error;
    };
    // -1 means the load never finished, which gives 109; a failure code such as 60 is written as
    // its own number. In both cases the window closes without activating.
    for (const auto& [result, error] : {Case{-1, "109\r\n"}, Case{60, "60\r\n"}}) {
        auto main = life({"/F", "A.CMD"});
        library.returnCodes = {result};
        calls.clear();
        main.Form_Load();
        main.Form_Activate();
        EXPECT_EQ(errorFile(), error);
        EXPECT_EQ(calls.back(), "close");
        EXPECT_FALSE(window.Activated);
    }
}

TEST_F(StartupTest, ABatchRunSendsTheFileQuietlyAndEnds)
{
    // A header line for terminal 000001 and one command line.
    folder.write("JOBS/A.CMD", "000001,1,2,0,A.LOG\r\n/30-00/\r\n");
    auto main = life({"/F", "JOBS\\A.CMD"});
    library.returnCodes = {0};
    main.Form_Load();
    main.Form_Activate();
    EXPECT_FALSE(sys.ShowMessages);
    // The path is kept exactly as given, backslash included, and the run uses CommMode 0.
    EXPECT_EQ(sys.CommandFilePath, "JOBS\\A.CMD");
    EXPECT_EQ(sys.CommMode, 0);
    EXPECT_EQ(view.m_text, "000001,1,2,0,A.LOG\r\n/30-00/\r\n");
    EXPECT_EQ(window.caption, "PARVANE - A.CMD");
    // A batch run moves off screen early and ends by opening the status window and closing.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{"status", "close"}));
    EXPECT_EQ(calls[1], "offScreen");
}

TEST_F(StartupTest, AnEndAskedForDuringTheTableLoadSendsNothing)
{
    // A batch run tells that it was stopped; a shown window just closes.
    folder.write("A.CMD", "000001,1,2,0,A.LOG\r\n/30-00/\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string errorFile;
    };
    for (const auto& test : {Case{{"/F", "A.CMD"}, "113\r\n"}, Case{{}, ""}}) {
        std::filesystem::remove(folder.path() / "error.txt");
        auto main = life(test.arguments);
        library.returnCodes = {-1, 0};
        sys.stopSignal = 0;
        window.Activated = false;
        // The stop arrives during the first event wait, after a -1 poll, so the next check finds
        // sys.stopSignal set even though a 0 is queued.
        view.duringEvents = [this] { sys.stopSignal = SIGTERM; };
        main.Form_Load();
        calls.clear();
        main.Form_Activate();
        // A batch run writes 113 and a shown window writes nothing; neither opens the status
        // window.
        EXPECT_EQ(errorFile(), test.errorFile);
        EXPECT_FALSE(window.Activated);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "status"), 0);
        EXPECT_EQ(calls.back(), "close");
    }
}

TEST_F(StartupTest, SlashPSwitchesTheTextConversionOffForTheRun)
{
    folder.write("A.CMD", "000001,1,2,0,A.LOG\r\n");
    auto main = life({"A.CMD", "/p"});
    library.returnCodes = {0};
    main.Form_Load();
    main.Form_Activate();
    // /p writes TextConv as 1 for this run.
    EXPECT_EQ(textConv(), "1");
    // The next start writes it back.
    auto next = life({});
    library.returnCodes = {0};
    next.Form_Load();
    next.Form_Activate();
    EXPECT_EQ(textConv(), "0");
}

// A /F file that cannot be read leaves 8 and closes without opening the status window.
TEST_F(StartupTest, AnUnreadableBatchFileEndsWithMessage8AndSendsNothing)
{
    auto main = life({"/F", "missing.cmd"});
    library.returnCodes = {0};
    main.Form_Load();
    main.Form_Activate();
    EXPECT_EQ(errorFile(), "8\r\n");
    EXPECT_EQ(calls.back(), "close");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "status"), 0);
}

TEST_F(StartupTest, ATextConvThatCannotBeWrittenEndsTheProgram)
{
    auto main = life({});
    main.Form_Load();
    ::chmod((folder / "Parvane.ini").c_str(), 0444);
    calls.clear();
    main.Form_Activate();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_EQ(errorFile(), "106\r\n");
}

TEST_F(StartupTest, LaterActivationsTakeOverTheWizardsText)
{
    auto main = life({});
    library.returnCodes = {0};
    main.Form_Load();
    main.Form_Activate();
    // After the first activation, each further one moves sys.HeldEditorText into the editor,
    // clears it and the dirty flag, and does not reload the tables.
    sys.HeldEditorText = "000001,1,2,0,A.LOG\r\n";
    window.Dirty = true;
    main.Form_Activate();
    EXPECT_EQ(view.m_text, "000001,1,2,0,A.LOG\r\n");
    EXPECT_FALSE(window.Dirty);
    EXPECT_EQ(sys.HeldEditorText, "");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CnvDataLoad"), 1);
}

TEST_F(StartupTest, UnloadDeletesTheTemporaryFileAndEndsTheLibraryUnlessCancelled)
{
    auto main = life({});
    folder.write("run/cmd.tmp", "x");
    sys.ShowMessages = true;
    window.Dirty = true;
    // The first unload's save question is answered Cancel, and the second No.
    boxes.answers = {platform::id::Cancel, platform::id::No};
    // Cancel makes Form_Unload return false, yet the temporary file is already deleted and EndQV
    // is not called.
    EXPECT_FALSE(main.Form_Unload(document));
    EXPECT_FALSE(tempExists());
    EXPECT_TRUE(calls.empty());
    // Answering No lets the unload finish, and only then is the library ended with EndQV.
    EXPECT_TRUE(main.Form_Unload(document));
    EXPECT_EQ(calls, std::vector<std::string>{"EndQV"});
}

} // namespace
} // namespace command_sender
