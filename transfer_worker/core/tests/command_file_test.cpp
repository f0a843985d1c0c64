/*
 * Checks the command-file reader from end to end: parsing the header and the command lines,
 * splitting and reading whole files, resolving a command-file name against a drive C mapped by
 * environment variable, and switching the working folder for the life of a scope. The header and
 * line tests run on strings. The read tests write files into a temporary folder. The path tests
 * use a fixture that maps drive C onto such a folder before each test. Result codes are compared
 * by their names from result_codes.h, and 0 means success.
 */
#include "transfer_worker/core/command_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/working_folder.h"

namespace transfer_worker {
namespace {

TEST(CommandFileHeader, FieldsAndPadding)
{
    // An id shorter than six digits is padded with leading zeros ("1" becomes "000001"). A log
    // name with no dot gets ".LOG" added ("RUN" becomes "RUN.LOG"). With only five fields the
    // folder stays empty.
    auto header = parseCommandFileHeader("1,1,2,0,RUN");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->id, "000001");
    EXPECT_EQ(header->port, 1);
    EXPECT_EQ(header->baudIndex, 2);
    EXPECT_EQ(header->mode, 0);
    EXPECT_EQ(header->logFile, "RUN.LOG");
    EXPECT_EQ(header->folder, "");

    // A log name that already has a dot is kept as given, and a sixth field becomes the folder.
    auto withFolder = parseCommandFileHeader("000000,2,0,1,A.TXT,D:\\DATA");
    ASSERT_TRUE(withFolder.ok());
    EXPECT_EQ(withFolder->logFile, "A.TXT");
    EXPECT_EQ(withFolder->folder, "D:\\DATA");
    EXPECT_EQ(withFolder->mode, 1);

    // Field by field: an empty id pads to "000000", "x" reads as 0, the blank before "-3" is
    // skipped, "+2" keeps its sign, and "LOG." keeps its trailing dot. The tab cuts the line, so
    // nothing after it is read and the sixth field is empty even though commas follow.
    auto empty = parseCommandFileHeader(",x, -3,+2,LOG.,\tignored,after,tab");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->id, "000000");
    EXPECT_EQ(empty->port, 0) << "text that is not a number reads as 0";
    EXPECT_EQ(empty->baudIndex, -3);
    EXPECT_EQ(empty->mode, 2);
    EXPECT_EQ(empty->logFile, "LOG.");
    EXPECT_EQ(empty->folder, "");
}

TEST(CommandFileHeader, MalformedHeaders)
{
    const std::string longLog(252, 'L');
    // Each of these is refused: a seven-digit id, four fields, seven fields, an empty line, a tab
    // that leaves only three fields, a 252-character log name (256 with ".LOG"), an 81-character
    // folder, and a NUL byte inside the log name or the folder. The NUL strings are built with
    // explicit lengths so the byte stays in.
    for (const std::string& line : std::vector<std::string>{"1234567,1,2,0,RUN", "1,1,2,0", "1,1,2,0,RUN,F,extra", "", "1,1,2\t,0,RUN",
                             std::string("1,1,2,0,") + longLog, "1,1,2,0,RUN," + std::string(81, 'F'),
                             std::string("1,1,2,0,RUN\0X.LOG", 17), std::string("1,1,2,0,RUN,/tmp\0/x", 19)}) {
        auto header = parseCommandFileHeader(line);
        ASSERT_FALSE(header.ok()) << line;
        EXPECT_EQ(header.error().code, result::Malformed) << line;
    }
    // The limit on the log name: 251 characters plus ".LOG" make 255, which is still accepted.
    EXPECT_TRUE(parseCommandFileHeader("1,1,2,0," + std::string(251, 'L')).ok()) << "255 with .LOG";
}

TEST(CommandLines, CodesArgumentsAndMalformedLines)
{
    struct Case {
        std::string_view line;
        int code;
        bool hasArgument;
        std::string_view command;
        bool malformed;
    };
    // The code is read as hex digits after the first slash and stops at the first other character,
    // so "/9G" gives 9 and lowercase "a" is not a digit, giving 0. A ";" with nothing after it is
    // no argument. A second ";", an empty line, a leading tab or a NUL byte each make the line
    // malformed, yet the code and argument are still filled wherever they could be read.
    const Case cases[] = {
        {"/10-00/;C:\\DATA\\PLU", 0x10, true, "/10-00/", false},
        {"/FF-00/", 0xFF, false, "/FF-00/", false},
        {"/F0-00/;CALLS", 0xF0, true, "/F0-00/", false},
        {"/9G-00/", 9, false, "/9G-00/", false},
        {"/a0-00/", 0, false, "/a0-00/", false},
        {"/30-00/;", 0x30, false, "/30-00/", false},
        {"/10-00/;A;B", 0x10, true, "/10-00/", true},
        {"", 0, false, "", true},
        {"\t/30-00/", 0, false, "\t/30-00/", true},
        {std::string_view("/30-00/;A\0B", 11), 0x30, true, "/30-00/", true},
        {std::string_view("/93\0-00/", 8), 0x93, false, std::string_view("/93\0-00/", 8), true},
    };
    for (const auto& c : cases) {
        auto line = parseCommandLine(c.line);
        EXPECT_EQ(line.code, c.code) << c.line;
        EXPECT_EQ(line.hasArgument, c.hasArgument) << c.line;
        EXPECT_EQ(line.command, c.command) << c.line;
        EXPECT_EQ(line.malformed(), c.malformed) << c.line;
    }
}

TEST(CommandLines, LongLineIsOneMalformedLine)
{
    ecr_testing::TempFolder folder;
    std::string longLine = "/30-00/;" + std::string(300, 'A');
    // The header is not among the lines returned, so the three entries are /93-00/, the
    // 308-character line and /FF-00/.
    auto file = folder.write("JOB.CMD", "1,1,2,0,RUN\r\n/93-00/\r\n" + longLine + "\r\n/FF-00/\r\n");
    auto lines = readCommandLines(file);
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 3u) << "the long line's tail is no command of its own";
    EXPECT_FALSE((*lines)[0].malformed());
    EXPECT_TRUE((*lines)[1].malformed());
    EXPECT_EQ((*lines)[2].code, 0xFF);

    // "/30-00/;" is 8 characters, so this line is exactly MaxLineLength long and passes; one more
    // character sets tooLong.
    std::string limit = "/30-00/;" + std::string(MaxLineLength - 8, 'A');
    EXPECT_FALSE(parseCommandLine(limit).malformed());
    EXPECT_FALSE(splitLines(limit + "\n").front().tooLong);
    EXPECT_TRUE(splitLines(limit + "A\n").front().tooLong);
}

TEST(CommandLines, LastEmptyLineIsMalformed)
{
    // The final line feed ends the last line without starting a new one, so the three entries are
    // the header, "/93-00/" and the empty line between the two line feeds.
    auto lines = splitLines("1,1,2,0,RUN\n/93-00/\n\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(parseCommandLine(lines[2].text).malformed());
}

TEST(CommandFileRead, MissingEmptyAndMalformed)
{
    ecr_testing::TempFolder folder;
    // An absent file and an empty file report the same code.
    EXPECT_EQ(readCommandFileHeader(folder / "NONE.CMD").error().code, result::CommandFileMissing);
    EXPECT_EQ(readCommandFileHeader(folder.write("EMPTY.CMD", "")).error().code, result::CommandFileMissing);
    EXPECT_EQ(readCommandFileHeader(folder.write("BAD.CMD", "1,1,2,0\r\n")).error().code, result::Malformed);
    EXPECT_EQ(readCommandFileHeader(folder.write("LONG.CMD", "1,1,2,0," + std::string(300, 'L') + "\n"))
                  .error()
                  .code,
              result::Malformed);
    // Megabytes of empty lines are no command file: refused, not held in memory.
    auto huge = folder.write("HUGE.CMD", "1,1,2,0,RUN\n" + std::string(2u << 20, '\n'));
    // Both readers refuse 2 MiB of line feeds after a valid header.
    EXPECT_EQ(readCommandFileHeader(huge).error().code, result::Malformed);
    EXPECT_EQ(readCommandLines(huge).error().code, result::Malformed);
    auto good = readCommandFileHeader(folder.write("GOOD.CMD", "1,1,2,0,RUN\r\n/93-00/\r\n"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good->logFile, "RUN.LOG");
}

// Such a file is there, so it is not told as missing: it cannot be a
// command file, as one far too large cannot.
TEST(CommandFileRead, AFifoADeviceOrAFolderIsRefusedAtOnce)
{
    ecr_testing::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "PIPE.CMD").c_str(), 0600), 0);
    // Nobody writes into the FIFO: a reader that opened it would wait for ever.
    EXPECT_EQ(readCommandFileHeader(folder / "PIPE.CMD").error().code, result::Malformed);
    EXPECT_EQ(readCommandLines(folder / "PIPE.CMD").error().code, result::Malformed);
    // /dev/zero would yield bytes without end and a folder cannot be read as a file; both are
    // refused just like the FIFO.
    EXPECT_EQ(readCommandFileHeader("/dev/zero").error().code, result::Malformed);
    EXPECT_EQ(readCommandFileHeader(folder.path()).error().code, result::Malformed);
}

// The worker's current folder is C:\WORK with drive C mapped to a temporary folder.
class CommandFilePath : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so drive already exists and ECR_DRIVE_C already
    // points at it when WORK is created.
    void SetUp() override
    {
        work = drive.path() / "WORK";
        std::filesystem::create_directories(work);
    }

    ecr_testing::TempFolder drive;
    std::filesystem::path work;

private:
    // Declared after drive, so it is built after the temporary folder whose path it needs, and
    // destroyed before that folder goes away.
    ecr_testing::ScopedEnvironmentVariable m_driveC {"ECR_DRIVE_C", drive.path().string()};
};

TEST_F(CommandFilePath, RelativeParentAndRootedPaths)
{
    drive.write("WORK/JOB.CMD", "x");
    drive.write("JOB.CMD", "x");
    drive.write("JOBS/A.CMD", "x");
    // A name with no dot gets ".CMD" and is looked up from work. "..\\" climbs up from work, a
    // leading "\\" starts at the root of drive C, and "C:\\" names the drive explicitly.
    EXPECT_EQ(*resolveCommandFilePath("JOB", work), drive / "WORK/JOB.CMD");
    EXPECT_EQ(*resolveCommandFilePath("..\\JOB", work), drive / "JOB.CMD");
    EXPECT_EQ(*resolveCommandFilePath("\\JOBS\\A", work), drive / "JOBS/A.CMD");
    EXPECT_EQ(*resolveCommandFilePath("C:\\JOBS\\A", work), drive / "JOBS/A.CMD");
    // Lowercase "c:\\jobs\\a.cmd" still finds the uppercase JOBS/A.CMD, and the ".cmd" it already
    // has is not doubled.
    EXPECT_EQ(*resolveCommandFilePath("c:\\jobs\\a.cmd", work), drive / "JOBS/A.CMD") << "found whatever the case";
}

TEST_F(CommandFilePath, DotInAFolderMeansNoExtension)
{
    drive.write("V1.2/JOB", "x");
    // The dot is in the folder V1.2, yet no ".CMD" is added: a dot anywhere in the path counts,
    // not just in the last name.
    EXPECT_EQ(*resolveCommandFilePath("C:\\V1.2\\JOB", work), drive / "V1.2/JOB");

    // "." and ".." folders are names with a dot too, unlike the leading
    // "..\" steps that only climb.
    drive.write("WORK/JOB", "x");
    drive.write("WORK/JOB.CMD", "x");
    EXPECT_EQ(*resolveCommandFilePath(".\\JOB", work), drive / "WORK/JOB");
    // SUB does not exist, so "SUB\\..\\" is folded away before lookup. Its dot still keeps ".CMD"
    // off.
    EXPECT_EQ(*resolveCommandFilePath("SUB\\..\\JOB", work), drive / "WORK/JOB");
    // Leading "..\\" steps are not counted as a dot, so ".CMD" is added here.
    EXPECT_EQ(*resolveCommandFilePath("..\\WORK\\JOB", work), drive / "WORK/JOB.CMD");
}

TEST_F(CommandFilePath, MissingFileGivesTwo)
{
    auto missing = resolveCommandFilePath("NOJOB", work);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, result::CommandFileMissing);
}

TEST_F(CommandFilePath, WorkingFolderIsEnteredAndRestored)
{
    auto data = drive.path() / "DATA";
    std::filesystem::create_directories(data);
    auto started = std::filesystem::current_path();
    // The test starts inside work so that relative names resolve from there and the restore can be
    // checked against a known folder.
    std::filesystem::current_path(work);
    {
        WorkingFolderScope scope;
        EXPECT_EQ(scope.enter("C:\\DATA"), 0);
        EXPECT_EQ(std::filesystem::current_path(), data);
        EXPECT_EQ(scope.folder(), data);
    }
    // Leaving the scope put back the folder that was current when the scope was built.
    EXPECT_EQ(std::filesystem::current_path(), work);
    {
        WorkingFolderScope scope;
        // A folder that does not exist gives Malformed and leaves the current folder as it was. An
        // empty name then succeeds and keeps the current folder.
        EXPECT_EQ(scope.enter("..\\NOWHERE"), result::Malformed);
        EXPECT_EQ(std::filesystem::current_path(), work);
        EXPECT_EQ(scope.enter(""), 0);
        EXPECT_EQ(scope.folder(), work);
    }
    // A long folder: no limit on the folder remembered.
    auto deep = work / std::string(60, 'a') / std::string(60, 'b');
    std::filesystem::create_directories(deep);
    // The path is over 120 characters below work, so the folder the scope remembers must hold a
    // long path.
    std::filesystem::current_path(deep);
    {
        WorkingFolderScope scope;
        EXPECT_EQ(scope.enter("\\DATA"), 0);
        EXPECT_EQ(std::filesystem::current_path(), data);
    }
    EXPECT_EQ(std::filesystem::current_path(), deep);
    // Puts the process back in its starting folder so later tests in the same binary are
    // unaffected.
    std::filesystem::current_path(started);
}

} // namespace
} // namespace transfer_worker
