/*
 * Tests the jobs that write the temporary command file: the switch-off and hang-up jobs, and the
 * wizard's BuildCommandFile. Each test writes the settings file through the fixture's writeIni and
 * runs one writer against sys. It then reads the result back with temp(), tempExists() and the
 * message boxes the fixture collects. The header line carries a terminal number, three serial
 * indices and the log path; a log path holding ".." is rebased on the program folder and stored
 * back before use. BuildCommandFile starts from sys.HeldEditorText and leaves the built text there
 * as well, so builds in a row add to one another.
 */
#include "command_sender/core/command_files.h"

#include <functional>
#include <sys/stat.h>

#include "command_sender/core/command_header.h"
#include "command_sender/core/text_file.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

// Serial section shared by the cases; its indices 1, 2 and 0 appear in the header as 2,2,0.
const std::string Serial = "[Serial Port Information]\r\nComPortIdx=1\r\nDataRateIdx=2\r\nDuplexTypeIdx=0\r\n";

class CommandFilesTest : public testing::SenderFixture {
protected:
    // Reads the log path straight from the settings file, to see what a job wrote back.
    std::string logPathInIni()
    {
        return platform::readProfileString(sys.IniFilePath, "Wizard comm Information", "LogFilePath");
    }
};

TEST_F(CommandFilesTest, SwitchOffJobWritesTheHeaderAndTheSwitchOffCommand)
{
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=C:\\LOG\\A.LOG\r\n");
    // A path without ".." goes into the header as stored. The switch-off job uses terminal 000000
    // and, with no ZR-OFF(PC) key, the line /FF-00/.
    ASSERT_TRUE(WriteRegisterOffFile(sys, "Parvane"));
    EXPECT_EQ(temp(), "000000,2,2,0,C:\\LOG\\A.LOG\r\n/FF-00/\r\n");
    EXPECT_TRUE(boxes.boxes.empty());

    // A ZR-OFF(PC) key in the settings replaces that default command line.
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=RUN.LOG\r\n"
                      "[CmdFile Data Information]\r\nZR-OFF(PC)=/FF-01/\r\n");
    ASSERT_TRUE(WriteRegisterOffFile(sys, "Parvane"));
    EXPECT_EQ(temp(), "000000,2,2,0,RUN.LOG\r\n/FF-01/\r\n");
}

// The command file is the program's own: what stands at its name is
// replaced, never written through, and only the user may read it.
TEST_F(CommandFilesTest, TheCommandFileIsTheUsersAloneAndNeverWrittenThroughALink)
{
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=RUN.LOG\r\n");
    folder.write("victim", "kept");
    // The name whose earlier contents each form below prepares before the job runs.
    const auto temporary = folder / "run" / "cmd.tmp";
    const std::function<void()> forms[] = {
        [&] { std::filesystem::create_symlink(folder / "victim", temporary); },
        [&] { ::mkfifo(temporary.c_str(), 0600); },
        [&] {
            folder.write("run/cmd.tmp", "old");
            ::chmod(temporary.c_str(), 0644);
        },
    };
    for (const auto& make : forms) {
        // Cleared first, because create_symlink and mkfifo fail on a name that already exists.
        std::filesystem::remove(temporary);
        make();
        ASSERT_TRUE(WriteDialOffFile(sys, "Parvane"));
        EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n");
        EXPECT_EQ(folder.read("victim"), "kept");
        // lstat rather than stat, so a link still standing at the name is seen as a link and not
        // as its target.
        struct stat status {};
        ASSERT_EQ(::lstat(temporary.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // The job must leave a regular file of mode 0600, even where a 0644 file stood.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST_F(CommandFilesTest, HangUpJobWritesTheHeaderAlone)
{
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=RUN.LOG\r\n");
    ASSERT_TRUE(WriteDialOffFile(sys, "Parvane"));
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n");
}

TEST_F(CommandFilesTest, ALogPathWithTwoDotsIsRebasedOnTheProgramFolderAndStoredBack)
{
    const std::string program = folder.path().string();
    struct Case {
        const char* stored;
        std::optional<std::string> rewritten;
    };
    // nullopt means the stored path is left alone: a DOS path without "..", or any absolute path
    // of this system. A drive letter before ".." is dropped, and "..\..\" climbs from /prg to the
    // root.
    for (const auto& [stored, rewritten] :
         {Case{"..\\LOG\\A.LOG", "/prg/LOG/A.LOG"}, Case{"C:\\X\\..\\A.LOG", "/prg/A.LOG"},
          Case{"..\\..\\A.LOG", "/A.LOG"}, Case{"C:\\LOG\\A.LOG", std::nullopt},
          // Absolute paths of this system are left as they are, ".." or not.
          Case{"/var/log/../A.LOG", std::nullopt}, Case{"/prg/LOG/A.LOG", std::nullopt}})
        EXPECT_EQ(rewrittenLogFilePath(stored, "/prg"), rewritten) << stored;

    // Two jobs in a row: the first stores the rebased path, the second uses it unchanged.
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=..\\LOG\\A.LOG\r\n");
    // The second pass reads the absolute path the first one stored; it has no "..", so it is not
    // rebased, and header and setting stay the same.
    for (int job = 0; job < 2; ++job) {
        ASSERT_TRUE(WriteRegisterOffFile(sys, "Parvane"));
        EXPECT_EQ(temp(), "000000,2,2,0," + program + "/LOG/A.LOG\r\n/FF-00/\r\n") << job;
        EXPECT_EQ(logPathInIni(), program + "/LOG/A.LOG") << job;
    }
    // The stored line is padded with spaces to 256 characters, although the profile read above
    // returns the value without them. For a program folder of 20 characters the value is 30
    // characters long and 226 spaces follow.
    EXPECT_NE(ini().find("LogFilePath=" + program + "/LOG/A.LOG" + std::string(256 - program.size() - 10, ' ') +
                         "\r\n"),
              std::string::npos);
}

TEST_F(CommandFilesTest, MissingKeysEndTheJobWithTheirMessagesAndLeaveNoFile)
{
    struct Case {
        std::string ini;
        std::vector<std::string> messages;
    };
    // Each case lacks or spoils one value. A missing log path or serial key names its section and
    // key, an empty ZR-OFF(PC) gives the message alone, and a non-numeric index gives a type
    // mismatch.
    const std::vector<Case> cases = {
        {Serial, {"message 101 [Wizard comm Information] LogFilePath"}},
        {Serial + "[Wizard comm Information]\r\nLogFilePath=A.LOG\r\n[CmdFile Data Information]\r\nZR-OFF(PC)=\r\n",
         {"message 101"}},
        {"[Serial Port Information]\r\nDuplexTypeIdx=\r\n[Wizard comm Information]\r\nLogFilePath=A.LOG\r\n",
         {"message 101 [Serial Port Information] DuplexTypeIdx"}},
        {"[Serial Port Information]\r\nComPortIdx=\r\nDataRateIdx=2\r\nDuplexTypeIdx=0\r\n"
         "[Wizard comm Information]\r\nLogFilePath=A.LOG\r\n",
         {"message 101 [Serial Port Information] ComPortIdx"}},
        {"[Serial Port Information]\r\nComPortIdx=x\r\n[Wizard comm Information]\r\nLogFilePath=A.LOG\r\n",
         {"Type mismatch"}},
    };
    for (const auto& test : cases) {
        // A stale file is put in place first, so tempExists() shows that a failed job removes it
        // rather than merely writing nothing.
        folder.write("run/cmd.tmp", "stale");
        writeIni(test.ini);
        // Boxes are cleared so each case compares only its own messages.
        boxes.boxes.clear();
        EXPECT_FALSE(WriteRegisterOffFile(sys, "Parvane")) << test.ini;
        EXPECT_EQ(messages(), test.messages) << test.ini;
        EXPECT_FALSE(tempExists()) << test.ini;
    }
}

TEST_F(CommandFilesTest, AFailedWriteBackOfTheLogPathShows106Then101)
{
    // The settings file is then made read-only, so storing the rebased path fails; the job reports
    // both messages and ends.
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=..\\A.LOG\r\n");
    ::chmod((folder / "Parvane.ini").c_str(), 0444);
    EXPECT_FALSE(WriteDialOffFile(sys, "Parvane"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"message 106 [Wizard comm Information] LogFilePath",
                                                    "message 101 [Wizard comm Information] LogFilePath"}));
}

TEST_F(CommandFilesTest, AFileThatCannotBeWrittenIsAFailureWithMessageZero)
{
    writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=A.LOG\r\n");
    // A folder that does not exist makes the write fail; the single box must name the file.
    sys.commandTempFile = folder / "no such folder" / "cmd.tmp";
    EXPECT_FALSE(WriteRegisterOffFile(sys, "Parvane"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("cmd.tmp"), std::string::npos);
}

class BuildCommandFileTest : public CommandFilesTest {
protected:
    // Two command keys: 3_12_1 ends in ";", so the chosen file name follows it, while 5 takes no
    // name.
    void SetUp() override
    {
        writeIni(Serial + "[Wizard comm Information]\r\nLogFilePath=RUN.LOG\r\n"
                          "[CmdFile Data Information]\r\n3_12_1=/20-00/;\r\n5=/30-00/\r\n");
    }
    // Defaults to the key with a file name and a lower-case DOS path, which comes back
    // upper-cased.
    bool build(std::string_view key = "3_12_1", std::string_view file = "c:\\data\\plu")
    {
        return BuildCommandFile(sys, 1, key, file, "Command Wizard").built;
    }
};

TEST_F(BuildCommandFileTest, AnEmptyTextGetsTheHeaderAndTheNewCommandLine)
{
    ASSERT_TRUE(build());
    // The file name follows the command's ";" upper-cased, and the built text is also kept as the
    // held text.
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/20-00/;C:\\DATA\\PLU\r\n");
    EXPECT_EQ(sys.HeldEditorText, temp());
    // commandFileHeader joins the terminal number, three indices and log path; the indices {0, 0,
    // 2} give the fields 1,2,0.
    EXPECT_EQ(commandFileHeader("000001", {0, 0, 2}, "RUN.LOG"), "000001,1,2,0,RUN.LOG");
}

TEST_F(BuildCommandFileTest, ABlankHeldTextStartsFromTheHeaderAlone)
{
    // Texts made only of blanks, tabs and line breaks are treated as empty.
    for (const char* held : {"  \r\n\r\n ", "\r\n\r\n\r\n\r\n", "\r\n \r\n\t\r\n  \r\n"}) {
        sys.HeldEditorText = held;
        ASSERT_TRUE(build("5", ""));
        EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/30-00/\r\n") << held;
    }
}

TEST_F(BuildCommandFileTest, ShortTextsGetAHeaderAppendedAndLongerOnesDoNot)
{
    // Six characters are short enough to get the header appended directly, without a line break.
    // Seven are not, and only a CRLF ends them.
    sys.HeldEditorText = "abcdef";
    ASSERT_TRUE(build("5", ""));
    EXPECT_EQ(temp(), "abcdef000001,2,2,0,RUN.LOG\r\n/30-00/\r\n");
    sys.HeldEditorText = "abcdefg";
    ASSERT_TRUE(build("5", ""));
    EXPECT_EQ(temp(), "abcdefg\r\n/30-00/\r\n");
}

TEST_F(BuildCommandFileTest, OnlyTheLastLineWithASlashTurnsItsReceiveIntoTheClosingOne)
{
    struct Case {
        std::string held;
        std::string built;
    };
    // A header of its own makes each held text long enough that no second header is added.
    const std::string header = "000009,1,0,0,X.LOG\r\n";
    for (const auto& [held, built] : {
             // Leading blanks still count as a line starting with a slash, so /20-01/ turns into
             // /21-01/ and the missing CRLF is added. Text before the slash leaves the line as it
             // is. When the last slash line is /30-00/, neither it nor the line above changes. A
             // last line with no slash is passed over.
             Case{header + "  /20-01/;A", header + "  /21-01/;A\r\n"},
             Case{header + "X/20-01/;A\r\n", header + "X/20-01/;A\r\n"},
             Case{header + "/20-01/;A\r\n/30-00/\r\n", header + "/20-01/;A\r\n/30-00/\r\n"},
             Case{header + "/20-01/;A\r\nplain\r\n", header + "/21-01/;A\r\nplain\r\n"},
         }) {
        sys.HeldEditorText = held;
        ASSERT_TRUE(build("5", ""));
        EXPECT_EQ(temp(), built + "/30-00/\r\n") << held;
    }
}

TEST_F(BuildCommandFileTest, WithADocumentOpenTheEditorsTextIsBuiltOnUnsavedLinesIncluded)
{
    // The saved document lacks the last, unsaved line; the build uses the held text and leaves
    // DOC.CMD untouched.
    folder.write("DOC.CMD", "000002,1,0,0,D.LOG\r\nno slash");
    sys.DocumentPath = (folder / "DOC.CMD").string();
    sys.HeldEditorText = "000002,1,0,0,D.LOG\r\nno slash\r\ntyped, not saved";
    const auto built = BuildCommandFile(sys, 1, "5", "", "Command Wizard");
    ASSERT_TRUE(built.built);
    EXPECT_FALSE(built.documentCut);
    EXPECT_EQ(temp(), "000002,1,0,0,D.LOG\r\nno slash\r\ntyped, not saved\r\n/30-00/\r\n");
    EXPECT_EQ(folder.read("DOC.CMD"), "000002,1,0,0,D.LOG\r\nno slash");

    // A document that has grown past what the editor holds is never replaced.
    folder.write("DOC.CMD", std::string(MaxTextBytes + 1, 'x'));
    // A document file larger than MaxTextBytes is reported through documentCut.
    EXPECT_TRUE(BuildCommandFile(sys, 1, "5", "", "Command Wizard").documentCut);
}

TEST_F(BuildCommandFileTest, EachBuildAddsToTheHeldTextAsItStands)
{
    // The first build's /20-00/ line becomes /21-00/ when the second build appends its own line.
    ASSERT_TRUE(build());
    ASSERT_TRUE(build());
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/21-00/;C:\\DATA\\PLU\r\n/20-00/;C:\\DATA\\PLU\r\n");
}

TEST_F(BuildCommandFileTest, AMissingCommandKeyShows101)
{
    EXPECT_FALSE(build("9_9", ""));
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [CmdFile Data Information] 9_9"});
    EXPECT_FALSE(tempExists());
}

TEST_F(BuildCommandFileTest, FileNamesThatWouldBreakTheCommandLineAreRefused)
{
    // Carriage return, line feed, tab and ";" are each refused with one box, no file and no change
    // to the held text.
    for (const char* name : {"C:\\A\rB", "C:\\A\nB", "C:\\A\tB", "C:\\A;B"}) {
        boxes.boxes.clear();
        sys.HeldEditorText.clear();
        EXPECT_FALSE(build("3_12_1", name));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("cannot carry"), std::string::npos);
        EXPECT_FALSE(tempExists());
        EXPECT_EQ(sys.HeldEditorText, "");
    }
}

TEST_F(BuildCommandFileTest, APathChosenHereKeepsItsCaseAndADosPathIsUpperCased)
{
    // A path of this system keeps its case; only the DOS path is upper-cased.
    ASSERT_TRUE(build("3_12_1", "/data/shop/Plu"));
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/20-00/;/data/shop/Plu\r\n");
    sys.HeldEditorText.clear();
    ASSERT_TRUE(build("3_12_1", "c:\\data\\shop\\plu"));
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/20-00/;C:\\DATA\\SHOP\\PLU\r\n");
}

TEST_F(BuildCommandFileTest, ACommandLineLongerThanATransferTakesIsRefused)
{
    // "/20-00/;" and a path of 240 characters make the longest line, 248.
    const std::string longest = "/" + std::string(239, 'p');
    ASSERT_TRUE(build("3_12_1", longest));
    EXPECT_EQ(temp(), "000001,2,2,0,RUN.LOG\r\n/20-00/;" + longest + "\r\n");

    sys.HeldEditorText.clear();
    // One more character makes 249, which is refused with a box naming that length and leaves no
    // file.
    EXPECT_FALSE(build("3_12_1", longest + "p"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("249 characters"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_FALSE(tempExists());
}

TEST(CommandKey, JoinsTheSequenceCodes)
{
    const std::int16_t codes[] = {3, 12, 1};
    // Codes are joined with underscores in order; a negative code keeps its sign.
    EXPECT_EQ(commandKeyOf(codes), "3_12_1");
    const std::int16_t negative[] = {-1};
    EXPECT_EQ(commandKeyOf(negative), "-1");
}

} // namespace
} // namespace command_sender
