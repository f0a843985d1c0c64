/*
 * Tests the work-file helpers: the names of numbered transfer files, the clean-up of transfer temp
 * files and work images, and the choice of the newest bitmap in a folder. Each test writes files
 * into a temporary folder and, where order matters, sets their modification times explicitly.
 */
#include "logo_preparation/core/work_files.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

TEST(NumberedTransferFiles, TwoDigitsBelowTenThenPlain)
{
    // Numbers below 10 get a leading zero; 10 and above are written plainly, so 123 gives "$123".
    EXPECT_EQ(numberedTransferFile("/p", 1), std::filesystem::path("/p/DRAVIK.$01"));
    EXPECT_EQ(numberedTransferFile("/p", 9), std::filesystem::path("/p/DRAVIK.$09"));
    EXPECT_EQ(numberedTransferFile("/p", 10), std::filesystem::path("/p/DRAVIK.$10"));
    EXPECT_EQ(numberedTransferFile("/p", 123), std::filesystem::path("/p/DRAVIK.$123"));
}

// Files $01 and $02 are deleted, but the missing $03 stops the numbered run, so $04 stays.
// "DRAVIK.$$$" and "PARVANE.$$$" are deleted by name.
TEST(JobCleanUp, DeletesNumberedFilesUpToTheFirstGap)
{
    TempFolder folder;
    for (const char* name : {"DRAVIK.$01", "DRAVIK.$02", "DRAVIK.$04", "DRAVIK.$$$", "PARVANE.$$$", "Image.cnv"})
        folder.write(name, "x");
    ASSERT_TRUE(deleteTransferTempFiles(folder.path()).ok());
    for (const char* name : {"DRAVIK.$01", "DRAVIK.$02", "DRAVIK.$$$", "PARVANE.$$$"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(folder / "DRAVIK.$04"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Image.cnv")); // not a transfer file
}

TEST(JobCleanUp, WorksInTheProgramFolderWhateverTheCurrentFolder)
{
    TempFolder program;
    TempFolder elsewhere;
    for (auto* folder : {&program, &elsewhere}) {
        folder->write("Image.cnv", "x");
        folder->write("Image.wrk", "x");
        folder->write("DRAVIK.$$$", "x");
    }
    auto previous = std::filesystem::current_path();
    // The current folder is moved to a second folder with the same file names, to prove the
    // helpers build paths from the program folder and not relative ones. It is restored before the
    // checks.
    std::filesystem::current_path(elsewhere.path());
    EXPECT_TRUE(deleteWorkImages(program.path()).ok());
    EXPECT_TRUE(deleteTransferTempFiles(program.path()).ok());
    std::filesystem::current_path(previous);
    for (const char* name : {"Image.cnv", "Image.wrk", "DRAVIK.$$$"}) {
        EXPECT_FALSE(std::filesystem::exists(program / name)) << name;
        EXPECT_TRUE(std::filesystem::exists(elsewhere / name)) << name;
    }
}

TEST(JobCleanUp, AFileThatCannotBeDeletedIsReported)
{
    TempFolder folder;
    // A non-empty folder named like the hand-over file cannot be removed. The error names it, and
    // deletion still goes on to the remaining files.
    std::filesystem::create_directories(folder / "DRAVIK.$$$" / "inside"); // a non-empty folder cannot go
    folder.write("PARVANE.$$$", "x");
    auto status = deleteTransferTempFiles(folder.path());
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("DRAVIK.$$$"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "PARVANE.$$$")); // the others still went
}

void setTime(const std::filesystem::path& file, std::filesystem::file_time_type time)
{
    std::filesystem::last_write_time(file, time);
}

TEST(NewestBitmap, TakesTheLatestModificationTime)
{
    TempFolder folder;
    auto base = std::filesystem::file_time_type::clock::now();
    setTime(folder.write("a.bmp", "a"), base);
    // The uppercase extension still counts as a bitmap. "d.pcx", "e.bmpx" and the folder "f.bmp"
    // are newer but are not regular ".bmp" files, and "c.bmp" is older, so "b.BMP" wins.
    setTime(folder.write("b.BMP", "b"), base + std::chrono::seconds(5));
    setTime(folder.write("c.bmp", "c"), base - std::chrono::seconds(5));
    setTime(folder.write("d.pcx", "d"), base + std::chrono::seconds(50));
    setTime(folder.write("e.bmpx", "e"), base + std::chrono::seconds(50));
    std::filesystem::create_directories(folder / "f.bmp");
    setTime(folder / "f.bmp", base + std::chrono::seconds(50));
    EXPECT_EQ(findNewestBitmap(folder.path()), folder / "b.BMP");
}

TEST(NewestBitmap, OfEqualTimesTheOneListedLaterWins)
{
    TempFolder folder;
    auto time = std::filesystem::file_time_type::clock::now();
    for (const char* name : {"001.bmp", "002.bmp", "003.bmp"})
        setTime(folder.write(name, "x"), time);
    std::filesystem::path listedLast;
    // The directory order is unspecified, so the test reads it from directory_iterator itself to
    // learn which tied file is listed last.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        listedLast = entry.path();
    EXPECT_EQ(findNewestBitmap(folder.path()), listedLast);
}

TEST(NewestBitmap, NoneInAnEmptyOrMissingFolder)
{
    TempFolder folder;
    EXPECT_FALSE(findNewestBitmap(folder.path()));
    // A missing subfolder yields nothing rather than an error.
    EXPECT_FALSE(findNewestBitmap(folder / "logo"));
}

} // namespace
} // namespace logo_preparation
