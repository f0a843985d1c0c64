/*
 * Tests the file-number counter. NextFileNo reads the counter file (kCounterFileName) from a given
 * folder and stores the next number in qj.FileNo as text of at least four characters. It moves
 * past the highest numbered logo bitmap in the program's logo folder when the counter gives no
 * number or a number whose bitmap exists. Counters that are not regular files, and a logo folder
 * that cannot be listed, are checked separately. SaveFileNo writes the number back, and
 * logoBitmapPath builds the bitmap path from the folders set by setProgramFolder. The table cases
 * are named so a failure reports the case.
 */
#include "composer/core/file_number.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"

namespace composer {
namespace {

struct CounterCase {
    const char* name;
    // nullptr means no counter file is created at all, while "" writes an empty one.
    const char* content;  // nullptr: no counter file
    const char* fileNo;
};

class NextFileNoTable : public ::testing::TestWithParam<CounterCase> {
protected:
    ecr_testing::TempFolder m_folder;
    std::filesystem::path folder() const { return m_folder.path(); }
};

TEST_P(NextFileNoTable, ReadsTheCounterFile)
{
    const CounterCase& c = GetParam();
    const auto current = folder();
    if (c.content)
        std::ofstream(current / kCounterFileName, std::ios::binary) << c.content;
    QjState qj;
    // A stale value shows that each case writes FileNo and does not just leave it.
    qj.FileNo = "stale";
    ASSERT_TRUE(NextFileNo(qj, current));
    EXPECT_EQ(qj.FileNo, c.fileNo);
}

// The stored number plus one, left-padded with zeros to four characters. 1000 wraps to 0001, but
// 5000 gives 5001, so only 1000 wraps. Only the first item of the first line is read, quotes are
// dropped and leading blanks skipped. The sum is rounded half to even: 2.5 + 1 = 3.5 gives 4, and
// 1.5 + 1 = 2.5 gives 2. -5 gives -4, padded to 00-4. Text that is no number, 2147483647 + 1 and
// 1e400 all fall back to 0001.
INSTANTIATE_TEST_SUITE_P(
    Counters, NextFileNoTable,
    ::testing::Values(CounterCase{"missing", nullptr, "0001"},
                      CounterCase{"empty", "", "0001"},
                      CounterCase{"emptyLine", "\r\n", "0001"},
                      CounterCase{"oneDigit", "5", "0006"},
                      CounterCase{"written", "0012\r\n", "0013"},
                      CounterCase{"lastOfTheRun", "0999\r\n", "1000"},
                      CounterCase{"wrapsAround", "1000\r\n", "0001"},
                      CounterCase{"beyondTheRun", "5000\r\n", "5001"},
                      CounterCase{"trailingText", "12abc", "0013"},
                      CounterCase{"quoted", "\"0012\"\r\n", "0013"},
                      CounterCase{"quotedWithComma", "\"7,1\"", "0008"},
                      CounterCase{"firstItemOnly", "0012,x", "0013"},
                      CounterCase{"secondLineIgnored", "3\n900\n", "0004"},
                      CounterCase{"leadingBlanks", "   41", "0042"},
                      CounterCase{"fractionHalfToEven", "2.5", "0004"},
                      CounterCase{"fractionHalfToEvenDown", "1.5", "0002"},
                      CounterCase{"exponent", "1E2", "0101"},
                      CounterCase{"notANumber", "abc", "0001"},
                      CounterCase{"negative", "-5", "00-4"},
                      CounterCase{"largestNumber", "2147483646", "2147483647"},
                      CounterCase{"overflow", "2147483647", "0001"},
                      CounterCase{"hugeOverflow", "1e400", "0001"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExistingLogoCase {
    const char* name;
    const char* counter;  // nullptr: no counter file
    std::vector<std::string> logos;
    const char* fileNo;
};

class NextFileNoBesideLogos : public ::testing::TestWithParam<ExistingLogoCase> {};

// A logo is never written over: a counter that gives no number, or one whose
// number's bitmap exists, leads past the highest logo bitmap.
TEST_P(NextFileNoBesideLogos, NeverNamesAnExistingLogo)
{
    const ExistingLogoCase& c = GetParam();
    // Logos live under the program folder and the counter in a separate current folder, so the two
    // lookups are kept apart.
    ecr_testing::TempFolder program, current;
    QjState qj;
    setProgramFolder(qj, program.path());
    for (const std::string& logo : c.logos)
        program.write(std::filesystem::path("logo") / logo, "logo");
    if (c.counter)
        current.write(kCounterFileName, c.counter);
    ASSERT_TRUE(NextFileNo(qj, current.path()));
    EXPECT_EQ(qj.FileNo, c.fileNo);
}

// Only a taken number jumps past the highest logo: 0013 stays free though 0020 exists. After a
// wrap, a free 0001 is used, while a taken one leads to 1001. Names match regardless of case, and
// only logokestrin followed by four digits and .bmp counts, so the highest here is 0003.
INSTANTIATE_TEST_SUITE_P(
    Counters, NextFileNoBesideLogos,
    ::testing::Values(
        ExistingLogoCase{"lostCounter", nullptr, {"logokestrin0001.bmp", "logokestrin0002.bmp"}, "0003"},
        ExistingLogoCase{"damagedCounter", "\r\n", {"logokestrin0001.bmp"}, "0002"},
        ExistingLogoCase{"numberBeyond32Bits", "1e400", {"logokestrin0009.bmp"}, "0010"},
        // killed after the bitmap 0005, before its counter
        ExistingLogoCase{"killedSave", "0004\r\n", {"logokestrin0004.bmp", "logokestrin0005.bmp"}, "0006"},
        ExistingLogoCase{"wrapOntoALogo", "1000\r\n", {"logokestrin0001.bmp", "logokestrin1000.bmp"}, "1001"},
        ExistingLogoCase{"wrapOntoAFreeNumber", "1000\r\n", {"logokestrin1000.bmp"}, "0001"},
        ExistingLogoCase{"freeNumberBelowOthers", "0012\r\n", {"logokestrin0020.bmp"}, "0013"},
        ExistingLogoCase{"nameInOtherCase", "0006\r\n", {"LOGOKESTRIN0007.BMP"}, "0008"},
        ExistingLogoCase{"otherNamesIgnored",
                         nullptr,
                         {"logokestrin.bmp", "logokestrin12a.bmp", "other0099.bmp", "logokestrin0050.bmp.tmp",
                          "logokestrin0003.bmp"},
                         "0004"},
        ExistingLogoCase{"noLogos", nullptr, {}, "0001"}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO named "num.dat" must neither block the start nor be read; a
// folder of that name is no counter either.
TEST(NextFileNo, ACounterThatIsNoRegularFileGivesNoNumber)
{
    ecr_testing::TempFolder program, current;
    QjState qj;
    setProgramFolder(qj, program.path());
    program.write("logo/logokestrin0041.bmp", "logo");
    // A FIFO that nobody writes to: opening it for reading would wait. The number must still come
    // from logo 0041.
    ASSERT_EQ(::mkfifo((current / kCounterFileName).c_str(), 0600), 0);
    ASSERT_TRUE(NextFileNo(qj, current.path()));
    EXPECT_EQ(qj.FileNo, "0042");

    std::filesystem::remove(current / kCounterFileName);
    std::filesystem::create_directory(current / kCounterFileName);
    // Reset so the folder case must write 0042 again.
    qj.FileNo = "stale";
    ASSERT_TRUE(NextFileNo(qj, current.path()));
    EXPECT_EQ(qj.FileNo, "0042");
}

// A logo folder that cannot be listed may hold any logo: no number is
// guessed, so nothing can be written over.
TEST(NextFileNo, ALogoFolderThatCannotBeListedIsAnError)
{
    ecr_testing::TempFolder program, current;
    QjState qj;
    setProgramFolder(qj, program.path());
    program.write("logo", "a file where the folder should be");
    // "logo" is a plain file, so the folder cannot be listed, and both the helper and NextFileNo
    // fail.
    EXPECT_FALSE(fileNoAfterHighestLogo(qj.LogoDir));
    EXPECT_FALSE(NextFileNo(qj, current.path()));

    std::filesystem::remove(qj.LogoDir);
    program.write("logo/logokestrin0007.bmp", "logo");
    // Permission bits do not stop a privileged user from listing a folder, so the folders go to an
    // unprivileged user and the check runs as that user.
    ecr_testing::handOverToUnprivilegedUser(program.path());
    ecr_testing::handOverToUnprivilegedUser(current.path());
    ecr_testing::asUnprivilegedUser([&] {
        std::filesystem::permissions(qj.LogoDir, std::filesystem::perms::none);
        EXPECT_FALSE(NextFileNo(qj, current.path())) << "0001 is not free: logokestrin0007.bmp may be any logo";
        // Restores the permissions so the folder can be listed again.
        std::filesystem::permissions(qj.LogoDir, std::filesystem::perms::owner_all);
    });
}

TEST(SaveFileNo, WritesTheNumberAndALineEndReplacingTheFile)
{
    const ecr_testing::TempFolder folder;
    const auto current = folder.path();
    // The old content is longer than the new, so only an exact match below proves the file was
    // replaced rather than overwritten in place.
    std::ofstream(current / kCounterFileName, std::ios::binary) << "0999 and a long tail of old text\r\n";
    QjState qj;
    qj.FileNo = "1000";
    ASSERT_TRUE(SaveFileNo(qj, current));
    EXPECT_EQ(ecr_testing::readWholeFile(current / kCounterFileName), "1000\r\n");
    // The saved 1000 is read back and wraps to 0001.
    ASSERT_TRUE(NextFileNo(qj, current));
    EXPECT_EQ(qj.FileNo, "0001");

    // A folder that does not exist makes the save fail.
    EXPECT_FALSE(SaveFileNo(qj, current / "missing"));
}

TEST(LogoBitmapPath, JoinsTheLogoFolderAndTheNumber)
{
    QjState qj;
    setProgramFolder(qj, "/opt/suite");
    qj.FileNo = "0042";
    // setProgramFolder sets both the logo folder (program/logo) and MaterialDir, and the bitmap
    // name is logokestrin plus FileNo plus .bmp.
    EXPECT_EQ(logoBitmapPath(qj), std::filesystem::path("/opt/suite/logo/logokestrin0042.bmp"));
    EXPECT_EQ(qj.MaterialDir, std::filesystem::path("/opt/suite/Material"));
}

} // namespace
} // namespace composer
