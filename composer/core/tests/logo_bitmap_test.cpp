/*
 * Tests turning a colour sample into a two-level logo. BackupImage copies the colour buffer, and
 * Binarize reads that copy and writes indexes (0 white, 1 black) into the same PixelBuffers. Grey
 * levels in a band around the most common level become 0, and all others become 1. logoBitmapBytes
 * and SaveBmp write those indexes as a 288 x 130 one-bit BMP, which decodeBmp reads back. The
 * Binarizer fixture sets up the palette and a white sample, and run() keeps the needed order,
 * backup before binarize.
 */
#include "composer/core/logo_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "composer/core/bmp_reader.h"
#include "composer/core/sample.h"
#include "test_helpers.h"
#include "testing/file_contents.h"
#include "testing/temp_folder.h"

namespace composer {
namespace {

using ecr_testing::readWholeFile;

// A state whose colour buffer holds a 288 x 130 sample, ready to binarize.
class Binarizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitPalette(qj);
        qj.ImgWidth = kSampleWidth;
        qj.ImgHeight = kSampleHeight;
        fill(kWhite);
    }
    void fill(Colour colour)
    {
        for (int y = 0; y < kSampleHeight; ++y)
            for (int x = 0; x < kSampleWidth; ++x)
                qj.pixels.PutPixel(x, y, colour);
    }
    // Binarize reads the backup, so the backup must be taken after the sample is drawn.
    void run()
    {
        BackupImage(qj);
        Binarize(qj);
    }
    int index(int x, int y) const { return qj.pixels.GetPixelIndex(x, y); }

    QjState qj;
};

// Nearly every dot is white, so the band covers level 255 and reaches one level below it, to 254.
// 253 falls outside it and turns black.
TEST_F(Binarizer, WhiteSampleWithTextKeepsExactlyTheTextDark)
{
    const Colour greys[] = {0x000000, 0x808080, 0xFDFDFD, 0xFEFEFE};  // levels 0, 128, 253, 254
    for (int i = 0; i < 4; ++i)
        qj.pixels.PutPixel(10 + i, 20, greys[i]);
    run();
    EXPECT_EQ(index(10, 20), 1);
    EXPECT_EQ(index(11, 20), 1);
    EXPECT_EQ(index(12, 20), 1);  // below 254: black
    EXPECT_EQ(index(13, 20), 0);  // 254 lies inside the band around 255
    EXPECT_EQ(index(0, 0), 0);
}

TEST_F(Binarizer, DarkMajorityComesOutInverted)
{
    // Black is now the majority, so the band sits around level 0. The black dots get index 0 and
    // the 50 white ones index 1.
    fill(kBlack);
    for (int x = 0; x < 50; ++x)
        qj.pixels.PutPixel(x, 0, kWhite);
    run();
    EXPECT_EQ(index(100, 100), 0);
    EXPECT_EQ(index(0, 0), 1);
}

TEST_F(Binarizer, ReadsTheBackupCopyNotTheSample)
{
    qj.pixels.PutPixel(5, 5, kBlack);
    // The backup holds (5,5) black. The changes made after it must not reach the result.
    BackupImage(qj);
    qj.pixels.PutPixel(5, 5, kWhite);
    qj.pixels.PutPixel(6, 6, kBlack);
    Binarize(qj);
    EXPECT_EQ(index(5, 5), 1);
    EXPECT_EQ(index(6, 6), 0);
}

TEST_F(Binarizer, TiesGoToTheLowerLevelAndTheBandGrowsBothWays)
{
    // Half the sample at level 100, half at level 200: the peak is 100 and
    // the band 99..101 already covers half, so every 200 turns black.
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            qj.pixels.PutPixel(x, y, x < kSampleWidth / 2 ? 0x646464 : 0xC8C8C8);
    run();
    EXPECT_EQ(index(0, 0), 0);
    EXPECT_EQ(index(287, 129), 1);
}

TEST_F(Binarizer, BandReachesOneLevelBeyondTheLastLevelSummed)
{
    // Level 130 is the peak (about 13,000 dots), 128 and 133 hold 12,220
    // each. The band sums 130 and 131, then 129 and 132, then 128 and 133,
    // which covers half: lo ends at 127 and hi at 134.
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            qj.pixels.PutPixel(x, y, x < 100 ? 0x828282 : x < 194 ? 0x808080 : 0x858585);
    // Four single dots next to 37,440 sampled ones are too few to move the band, so they show
    // where lo and hi lie.
    const Colour probes[] = {0x7E7E7E, 0x7F7F7F, 0x868686, 0x878787};  // levels 126, 127, 134, 135
    for (int i = 0; i < 4; ++i)
        qj.pixels.PutPixel(0, i, probes[i]);
    run();
    EXPECT_EQ(index(1, 1), 0);
    EXPECT_EQ(index(100, 1), 0);
    EXPECT_EQ(index(287, 1), 0);
    EXPECT_EQ(index(0, 0), 1);  // 126
    EXPECT_EQ(index(0, 1), 0);  // 127 = lo
    EXPECT_EQ(index(0, 2), 0);  // 134 = hi
    EXPECT_EQ(index(0, 3), 1);  // 135
}

TEST_F(Binarizer, LogoBitmapHeaderBytesAndCorners)
{
    run();
    qj.pixels.PutPixelIndex(0, 0, 1);
    qj.pixels.PutPixelIndex(287, 129, 1);
    // 288 dots are 36 bytes per row, with no padding, so the file is 62 + 130 x 36 = 4742 bytes.
    const std::string bytes = logoBitmapBytes(qj);
    ASSERT_EQ(bytes.size(), std::size_t(kLogoBitmapSize));
    const unsigned char expected[62] = {
        'B', 'M', 0x86, 0x12, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // type, size 4742, reserved, offset 62
        40, 0, 0, 0, 0x20, 0x01, 0, 0, 130, 0, 0, 0,          // header size, width 288, height 130
        1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,                   // planes, bits, compression, image size
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // resolutions, colours used, important
        0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};                     // white, black
    EXPECT_EQ(bytes.substr(0, 62), std::string(reinterpret_cast<const char*>(expected), 62));
    // The top row is written last, at 62 + 129 x 36 = 4706, and x 0 is that byte's top bit.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4706]), 0x80);  // (0, 0): top row is the last row
    // The bottom row comes first, at 62; x 287 is the lowest bit of its last byte, 62 + 35 = 97.
    EXPECT_EQ(static_cast<unsigned char>(bytes[97]), 0x01);    // (287, 129): bottom row comes first
    int setBytes = 0;
    for (std::size_t i = 62; i < bytes.size(); ++i)
        setBytes += bytes[i] != 0;
    EXPECT_EQ(setBytes, 2);
}

TEST_F(Binarizer, WhiteSampleGivesAllZeroRowsAndSaveReplacesALongerFile)
{
    run();
    const ecr_testing::TempFolder scratch;
    const auto folder = scratch.path();
    const auto file = folder / "logokestrin0001.bmp";
    // A 10000-byte file in the way: the saved file must come out at exactly 4742 bytes.
    std::ofstream(file, std::ios::binary) << std::string(10000, 'x');
    ASSERT_TRUE(SaveBmp(qj, file));
    const std::string bytes = readWholeFile(file);
    ASSERT_EQ(bytes.size(), std::size_t(kLogoBitmapSize));
    // The all-white sample gives index 0 everywhere, so all 130 x 36 row bytes are zero.
    EXPECT_EQ(bytes.substr(62), std::string(4680, '\0'));
    EXPECT_EQ(qj.pixels.Palette[0], (Rgb{255, 255, 255}));
    // A missing folder makes the save fail.
    EXPECT_FALSE(SaveBmp(qj, folder / "missing" / "x.bmp"));
}

TEST_F(Binarizer, LogoBitmapReadsBackThroughTheReader)
{
    for (int x = 0; x < kSampleWidth; x += 3)
        qj.pixels.PutPixel(x, (x * 7) % kSampleHeight, kBlack);
    run();
    const std::string bytes = logoBitmapBytes(qj);
    PixelBuffers back;
    ASSERT_EQ(*decodeBmp(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), back), LoadOutcome::Loaded);
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            ASSERT_EQ(back.GetPixel(x, y), index(x, y) ? kBlack : kWhite) << x << "," << y;
}

TEST(InitPalette, ClearsEveryEntryAndMakesEntryZeroWhite)
{
    QjState qj;
    // Every entry is filled with 9,9,9 first, so the later checks show what InitPalette wrote.
    qj.pixels.Palette.fill(Rgb{9, 9, 9});
    InitPalette(qj);
    EXPECT_TRUE(qj.PaletteOk);
    EXPECT_EQ(qj.pixels.Palette[0], (Rgb{255, 255, 255}));
    EXPECT_EQ(qj.pixels.Palette[1], (Rgb{0, 0, 0}));
    EXPECT_EQ(qj.pixels.Palette[255], (Rgb{0, 0, 0}));
}

} // namespace
} // namespace composer
