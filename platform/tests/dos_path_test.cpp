/*
 * Checks platform::dos_path, which turns DOS-style paths into native ones. Drive letters map to
 * the folders named by ECR_DRIVE_ variables, backslash and slash both separate, and .. never
 * climbs above a drive's root. The MappedDrive fixture maps C: and D: to two temporary folders and
 * makes C:\WORK the current folder that most cases resolve against. Further tests cover
 * case-insensitive lookup of existing files, where a new file is written, and the extension
 * helpers, which look only at the last path component.
 */
#include "platform/dos_path.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"

namespace dos = platform::dos_path;
using ecr_testing::TempFolder;

namespace {

// Drive C: mapped to a temporary folder for the length of one test.
class MappedDrive : public ::testing::Test {
protected:
    // Creates WORK under C:'s folder so the current folder passed to the calls exists.
    void SetUp() override { std::filesystem::create_directories(drive / "WORK"); }

    // Declared before the guards below, because members are built in declaration order and
    // m_driveC and m_driveD read these paths.
    TempFolder drive;
    TempFolder data;

private:
    ecr_testing::ScopedEnvironmentVariable m_driveC {"ECR_DRIVE_C", drive.path().string()};
    ecr_testing::ScopedEnvironmentVariable m_driveD {"ECR_DRIVE_D", data.path().string()};
};

struct PathCase {
    const char* dosPath;
    const char* expectedBelowC; // relative to drive C's folder
};

// Combines the mapped drives with a PathCase parameter, so each case runs in a fixture of its own.
class Resolve : public MappedDrive, public ::testing::WithParamInterface<PathCase> {};

TEST_P(Resolve, AgainstTheCurrentFolderCWork)
{
    const auto& c = GetParam();
    // Expectations are relative to C:'s folder; for example "..\\JOB" from C:\WORK gives
    // drive/JOB.
    EXPECT_EQ(dos::toNative(c.dosPath, drive / "WORK"), drive / c.expectedBelowC) << c.dosPath;
}

// The last two cases show that "." segments are dropped and a name followed by ".." cancels out
// before the path is joined to the current folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resolve,
    ::testing::Values(PathCase{"JOB", "WORK/JOB"},            // relative
                      PathCase{"..\\JOB", "JOB"},              // up one
                      PathCase{"..\\..\\..\\JOB", "JOB"},      // never above the drive's root
                      PathCase{"\\JOBS\\A", "JOBS/A"},         // rooted: the current folder's drive
                      PathCase{"C:\\JOBS\\A", "JOBS/A"},       // explicit drive
                      PathCase{"c:/JOBS/A", "JOBS/A"},         // either case, either separator
                      PathCase{"C:JOB", "WORK/JOB"},           // drive with a relative path is dropped
                      PathCase{".\\A\\.\\B", "WORK/A/B"},
                      PathCase{"A\\..\\B", "WORK/B"}));

TEST_F(MappedDrive, OtherDrivesMapToTheirOwnFolders)
{
    // D: resolves to its own mapped folder even though the current folder lies on C:, and
    // driveRootOf maps a path under D's folder back to that folder.
    EXPECT_EQ(dos::toNative("D:\\DATA\\A.TXT", drive / "WORK"), data / "DATA/A.TXT");
    EXPECT_EQ(dos::driveRootOf(data / "DATA"), data.path());
}

TEST(DosPath, UnmappedDriveIsDroppedAndTakenFromTheRoot)
{
    const ecr_testing::ScopedEnvironmentVariable unmapped("ECR_DRIVE_Q", std::nullopt);
    // With ECR_DRIVE_Q unset, the letter is ignored and the rest is taken from the native root,
    // not from the current folder /home; a native absolute path is only normalised.
    EXPECT_EQ(dos::toNative("Q:\\tmp\\x", "/home"), "/tmp/x");
    EXPECT_EQ(dos::toNative("/var/tmp/../log", "/home"), "/var/log");
}

TEST(DosPath, FindsExistingFilesIgnoringCase)
{
    TempFolder folder;
    folder.write("Logo/LogoKestrin0001.BMP", "x");
    // Every component is matched regardless of case and the on-disk spelling is returned; an exact
    // spelling comes back unchanged, and a name that matches nothing gives no result.
    EXPECT_EQ(dos::findExisting(folder / "logo/LOGOKESTRIN0001.bmp"), folder / "Logo/LogoKestrin0001.BMP");
    EXPECT_EQ(dos::findExisting(folder / "Logo/LogoKestrin0001.BMP"), folder / "Logo/LogoKestrin0001.BMP");
    EXPECT_FALSE(dos::findExisting(folder / "logo/other.bmp"));
}

TEST(DosPath, ANewFileIsWrittenIntoItsExistingFolderWhateverItsCase)
{
    TempFolder folder;
    folder.write("Data/Sub.Dir/PLU.DAT", "x");
    struct Case {
        std::filesystem::path asked;
        std::filesystem::path found;
    };
    // Existing folders are matched regardless of case and kept in their on-disk case. A new file
    // keeps the caller's spelling of its name, and when a folder is missing the asked path comes
    // back as it was.
    for (const auto& [asked, found] : {
             Case{folder / "DATA/SUB.DIR/PLU.DAT", folder / "Data/Sub.Dir/PLU.DAT"}, // existing: as it exists
             Case{folder / "DATA/SUB.DIR/NEW.DAT", folder / "Data/Sub.Dir/NEW.DAT"}, // new: its name as written
             Case{folder / "Data/Sub.Dir/new.dat", folder / "Data/Sub.Dir/new.dat"},
             Case{folder / "DATA/NONE/NEW.DAT", folder / "DATA/NONE/NEW.DAT"},       // no folder: nothing found
         })
        EXPECT_EQ(dos::findForWriting(asked), found) << asked;
}

TEST_F(MappedDrive, ShortFormIsTheExistingPathAndAMissingFileHasNone)
{
    auto file = drive.write("WORK/JOB.CMD", "x");
    // The name is looked up in the current folder regardless of case, and the existing file's path
    // is returned; a missing file gives nothing.
    EXPECT_EQ(dos::shortPathName("job.cmd", drive / "WORK"), file);
    EXPECT_FALSE(dos::shortPathName("NONE.CMD", drive / "WORK"));
}

TEST(DosPath, ExtensionsBelongToTheLastComponentOnly)
{
    // A dot in a folder name is no extension: only text after the last dot of the last component
    // is removed or reported, and ".." counts as having none. driveLetterOf upper-cases the letter
    // and gives nothing for a rooted path without a drive.
    EXPECT_EQ(dos::withoutExtension("C:\\A.B\\PICT.BMP"), "C:\\A.B\\PICT");
    EXPECT_EQ(dos::withoutExtension("C:\\A.B\\PICT"), "C:\\A.B\\PICT");
    EXPECT_EQ(dos::withoutExtension("..\\LOGO"), "..\\LOGO");
    EXPECT_EQ(dos::withoutExtension("dir.x/a.tar.gz"), "dir.x/a.tar");
    EXPECT_FALSE(dos::hasExtension("dir.x\\JOB"));
    EXPECT_TRUE(dos::hasExtension("JOB.CMD"));
    EXPECT_FALSE(dos::hasExtension(".."));
    EXPECT_EQ(dos::extensionOf("a.b\\Image.cnv"), ".cnv");
    EXPECT_EQ(dos::extensionOf("a.b\\Image"), "");
    EXPECT_EQ(dos::driveLetterOf("d:\\x"), 'D');
    EXPECT_FALSE(dos::driveLetterOf("\\x"));
}

} // namespace
