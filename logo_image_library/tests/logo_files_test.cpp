/*
 * Checks how logo files reach the disk. writeLogoFile replaces an older file with a whole
 * LogoImage and reports open and write failures by code and message. hexDumpPathFor derives the
 * dump's name from the output path, hexDumpText turns the stored rows into hex text, and
 * writeHexDump puts that text under the derived name. Each test makes its files, links and FIFOs
 * inside its own TempFolder.
 */
#include "core/logo_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/convert_codes.h"
#include "testing/file_size_limit.h"
#include "testing/temp_folder.h"

namespace logo_image_library {
namespace {

using ecr_testing::TempFolder;

TEST(LogoFiles, ImageIsWrittenWholeOverAnOlderFile)
{
    TempFolder folder;
    // The older file is 20000 bytes, longer than an image, so the size check below shows that the
    // write truncates the file instead of overlaying it.
    auto path = folder.write("Image.cnv", std::string(20000, 'x'));
    LogoImage image{};
    // The first and last bytes are marked so that a shifted or short write would show.
    image[0] = 0xE8;
    image[13311] = 0x5A;
    ASSERT_TRUE(writeLogoFile(path.string(), image));
    auto written = folder.read("Image.cnv");
    ASSERT_EQ(written.size(), 13312u);
    EXPECT_EQ(std::uint8_t(written[0]), 0xE8);
    EXPECT_EQ(std::uint8_t(written[13311]), 0x5A);
}

TEST(LogoFiles, WriteFailuresAreReported)
{
    TempFolder folder;
    LogoImage image{};
    auto missingFolder = writeLogoFile((folder / "none" / "Image.cnv").string(), image);
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.error().code, code::OutputOpen);
    EXPECT_EQ(missingFolder.error().message, "Can't open output file.");
    // A full disk: the old image stays whole and no cut copy is left.
    auto old = folder.write("Image.cnv", "old image");
    {
        // The 4096-byte limit stops the 13312-byte write partway, as a full disk would. Checking
        // that the limit is active keeps the test from passing where no limit could be set.
        ecr_testing::FileSizeLimit fullDisk(4096);
        ASSERT_TRUE(fullDisk.active());
        auto full = writeLogoFile(old.string(), image);
        ASSERT_FALSE(full);
        EXPECT_EQ(full.error().code, code::OutputWrite);
        EXPECT_EQ(full.error().message, "Can't write data.");
    }
    EXPECT_EQ(folder.read("Image.cnv"), "old image");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator{}),
              1);
}

TEST(LogoFiles, DumpPathCutsOnlyTheLastComponentsExtension)
{
    TempFolder folder;
    struct Case {
        std::string output;
        std::optional<std::string> dump;
    };
    // An extension is cut only from the last path component, so the dot in x.y stays and Image.a.b
    // loses only .b. An output that already ends in .dat, in any case, has no dump, because the
    // dump would take the output's own name.
    const Case cases[] = {
        {"/x/Image.cnv", "/x/Image.dat"},
        {"/x.y/Image.cnv", "/x.y/Image.dat"},
        {"/x.y/Image", "/x.y/Image.dat"},
        {"/x/Image.a.b", "/x/Image.a.dat"},
        {"Image", "Image.dat"},
        {"/x/Image.dat", std::nullopt},
        {"/x/IMAGE.DAT", std::nullopt},
        {"PIC_DATA.DAT", std::nullopt},
        {"/x/Image.Dat.cnv", "/x/Image.Dat.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexDumpPathFor(c.output), c.dump) << c.output;
    // A link named like the dump that leads to the output is the output too.
    auto output = folder.write("Image.cnv", "image");
    std::filesystem::create_symlink(output, folder / "Image.dat");
    EXPECT_EQ(hexDumpPathFor(output.string()), std::nullopt);
}

TEST(LogoFiles, DumpHoldsStrideBytesOfEachRowInHex)
{
    auto s = defaultLogoSettings(1);
    s.totalHeight = 2;
    s.stride = 3;
    LogoArea area;
    area.row(0)[0] = 0xAB;
    area.row(0)[2] = 0x0F;
    area.row(0)[3] = 0xFF; // beyond the stride
    area.row(1)[1] = 0x80;
    area.row(2)[0] = 0xFF; // beyond the total height
    // Each of the two rows gives stride bytes, 3 here, in uppercase hex ending in CRLF. Row 0
    // holds AB, 00, 0F and gives AB000F; byte 3 and row 2 fall outside.
    EXPECT_EQ(hexDumpText(area, s), "AB000F\r\n008000\r\n");
}

TEST(LogoFiles, DumpIsWrittenBesideTheOutputAndNeverOverIt)
{
    TempFolder folder;
    auto s = defaultLogoSettings(1);
    s.totalHeight = 1;
    s.stride = 1;
    LogoArea area;
    area.row(0)[0] = 0x3C;
    std::filesystem::create_directory(folder / "a.b");
    // The folder a.b has a dot of its own, yet the dump still lands beside the output as
    // a.b/Image.dat.
    writeHexDump((folder / "a.b" / "Image.cnv").string(), area, s);
    EXPECT_EQ(folder.read("a.b/Image.dat"), "3C\r\n");
    folder.write("Pic.DAT", "image");
    // Pic.DAT has no dump name, so nothing is written: the file keeps its content and no lowercase
    // Pic.dat appears.
    writeHexDump((folder / "Pic.DAT").string(), area, s);
    EXPECT_EQ(folder.read("Pic.DAT"), "image");
    EXPECT_FALSE(std::filesystem::exists(folder / "Pic.dat"));
    // A dump that cannot be created is skipped without a word.
    writeHexDump((folder / "none" / "Image.cnv").string(), area, s);
}

// The library names the dump itself: a link or a FIFO standing at that name
// is replaced, never written through or waited on.
TEST(LogoFiles, DumpReplacesALinkOrAFifoAtItsName)
{
    TempFolder folder;
    auto s = defaultLogoSettings(1);
    s.totalHeight = 1;
    s.stride = 1;
    LogoArea area;
    area.row(0)[0] = 0x3C;
    folder.write("victim", "the user's own");
    std::filesystem::create_symlink(folder / "victim", folder / "Image.dat");
    ::mkfifo((folder / "Other.dat").c_str(), 0600);
    writeHexDump((folder / "Image.cnv").string(), area, s);
    writeHexDump((folder / "Other.cnv").string(), area, s);
    EXPECT_EQ(folder.read("victim"), "the user's own");
    for (const char* dump : {"Image.dat", "Other.dat"}) {
        // symlink_status looks at the entry itself, so a link left at the dump name would not pass
        // as a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / dump))) << dump;
        EXPECT_EQ(folder.read(dump), "3C\r\n") << dump;
    }
}

} // namespace
} // namespace logo_image_library
