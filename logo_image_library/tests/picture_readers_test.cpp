#include "core/picture_readers.h"

#include <gtest/gtest.h>

#include "core/convert_codes.h"
#include "testing/picture_files.h"

namespace logo_image_library {
namespace {

using ecr_testing::BmpOptions;
using ecr_testing::makeBmp;
using ecr_testing::makePcx;
using ecr_testing::PcxOptions;
using ecr_testing::Picture;

// A small geometry keeps the pictures readable: 20 × 6 dots into 24 × 6.
LogoSettings smallSettings()
{
    LogoSettings s;
    s.dataWidth = 20;
    s.dataHeight = 6;
    s.totalHeight = 6;
    s.rowBytes = 3;
    s.stride = 4;
    return s;
}

void setLeftDummy(LogoSettings& s, std::uint16_t dots)
{
    s.leftDummy = dots;
    s.leftDummyBytes = dots >> 3;
    s.leftDummyBits = dots & 7;
}

// A diagonal and a frame: every row differs, and both edges are black.
Picture pattern(int width, int height)
{
    return Picture(width, height, [=](int x, int y) { return x == y || x == 0 || x == width - 1 || y == height - 1; });
}

// Output dot (x, y) of the area.
bool dotAt(const LogoArea& area, int x, int y)
{
    return area.row(std::size_t(y))[std::size_t(x) / 8] & (0x80 >> (x % 8));
}

// The area holds the picture moved by (dx, dy) and nothing else within the
// settings' output.
void expectPlaced(const LogoArea& area, const LogoSettings& s, const Picture& picture, int dx, int dy)
{
    for (int y = 0; y < s.totalHeight; ++y)
        for (int x = 0; x < s.rowBytes * 8; ++x) {
            int px = x - dx, py = y - dy;
            bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
            EXPECT_EQ(dotAt(area, x, y), inside && picture.at(px, py)) << "dot " << x << "," << y;
        }
}

platform::Status read(const std::vector<std::uint8_t>& file, bool pcx, const LogoSettings& s, LogoArea& area)
{
    MemorySource source(file);
    return pcx ? readPcx(source, "pic", s, area) : readBmp(source, "pic", s, area);
}

void expectFailure(const platform::Status& status, int failureCode, const std::string& message)
{
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, failureCode);
    EXPECT_EQ(status.error().message, message);
}

TEST(PictureReaders, BothFormatsPlaceThePictureWithBlackSet)
{
    auto s = smallSettings();
    Picture picture = pattern(20, 6);
    for (bool pcx : {false, true}) {
        LogoArea area;
        area.row(0)[0] = 0x5A; // the reader clears what an earlier picture left
        ASSERT_TRUE(read(pcx ? makePcx(picture) : makeBmp(picture), pcx, s, area).ok());
        expectPlaced(area, s, picture, 0, 0);
    }
}

TEST(PictureReaders, BmpInvertsUnlessPaletteEntryZeroIsPureWhite)
{
    auto s = smallSettings();
    Picture picture = pattern(20, 6);
    auto blackFirst = makeBmp(picture, BmpOptions{.whiteFirst = false});
    auto nearlyWhite = makeBmp(picture);
    nearlyWhite[54 + 2] = 0xFE; // red of entry 0: no longer pure white
    for (const auto& file : {blackFirst, nearlyWhite}) {
        LogoArea area;
        ASSERT_TRUE(read(file, false, s, area).ok());
        // Stored bits are taken inverted: a set stored bit is white.
        bool storedSet = file[54 + 2] == 0xFE;
        Picture expected(20, 6, [&](int x, int y) { return storedSet ? !picture.at(x, y) : picture.at(x, y); });
        expectPlaced(area, s, expected, 0, 0);
    }
}

TEST(PictureReaders, BmpAcceptsKbMagicAndLongInfoHeaders)
{
    auto s = smallSettings();
    Picture picture = pattern(20, 6);
    for (const auto& options : {BmpOptions{.magic = "KB"}, BmpOptions{.infoHeaderSize = 108},
                                BmpOptions{.infoHeaderSize = 124, .extraGap = 10}}) {
        LogoArea area;
        ASSERT_TRUE(read(makeBmp(picture, options), false, s, area).ok()) << options.infoHeaderSize;
        // A palette looked for at offset 54 would find zeros there and invert.
        expectPlaced(area, s, picture, 0, 0);
    }
}

TEST(PictureReaders, BmpRefusals)
{
    auto s = smallSettings();
    auto good = makeBmp(pattern(20, 6));
    auto headerOnly = std::vector<std::uint8_t>(good.begin(), good.begin() + 54);
    auto shortPalette = std::vector<std::uint8_t>(good.begin(), good.begin() + 57);
    auto shortData = std::vector<std::uint8_t>(good.begin(), good.end() - 1);
    auto farPalette = good;
    farPalette[14] = 0xF0; // a declared header that runs past the file
    farPalette[17] = 0xFF;
    struct Case {
        std::vector<std::uint8_t> file;
        int failureCode;
        std::string message;
    };
    const Case cases[] = {
        {{}, code::ReadFailed, "Can't read BMP file."},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 13), code::ReadFailed, "Can't read BMP file."},
        {makeBmp(pattern(20, 6), BmpOptions{.magic = "MB"}), code::NotAPicture, "File \"pic\" isn't BMP file."},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 53), code::ReadFailed, "Can't read BMP file."},
        {makeBmp(pattern(20, 6), BmpOptions{.bitsPerPixel = 4}), code::NotAPicture,
         "This data use more than one bit per pixel."},
        {makeBmp(pattern(21, 6)), code::NotAPicture, "Illegal picture size\n        Horizontal\t:  21\n        Vertical\t:   6\n"},
        {makeBmp(pattern(20, 6), BmpOptions{.topDown = true}), code::NotAPicture,
         "Illegal picture size\n        Horizontal\t:  20\n        Vertical\t:  -6\n"},
        {headerOnly, code::ReadFailed, "Can't read BMP file."},
        {shortPalette, code::ReadFailed, "Can't read BMP file."},
        {farPalette, code::ReadFailed, "Can't read BMP file."},
        {shortData, code::ReadFailed, "Can't read BMP graphic data."},
    };
    for (const auto& c : cases) {
        LogoArea area;
        expectFailure(read(c.file, false, s, area), c.failureCode, c.message);
    }
    // Only the first palette entry must be there.
    auto onlyFirstEntry = std::vector<std::uint8_t>(good.begin(), good.begin() + 58);
    LogoArea area;
    expectFailure(read(onlyFirstEntry, false, s, area), code::ReadFailed, "Can't read BMP graphic data.");
}

// The file with one header byte changed (bytes per line: 66 low, 67 high).
std::vector<std::uint8_t> withHeaderByte(std::vector<std::uint8_t> file, std::size_t offset, std::uint8_t value)
{
    file[offset] = value;
    return file;
}

TEST(PictureReaders, PcxRefusals)
{
    auto s = smallSettings();
    auto good = makePcx(pattern(20, 6));
    struct Case {
        std::vector<std::uint8_t> file;
        int failureCode;
        std::string message;
    };
    const Case cases[] = {
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 127), code::ReadFailed, "Can't read PCX file."},
        {makePcx(pattern(20, 6), PcxOptions{.manufacturer = 11}), code::NotAPicture, "File \"pic\" isn't PCX file."},
        {makePcx(pattern(20, 6), PcxOptions{.bitsPerPixel = 8}), code::NotAPicture,
         "This data use more than one bit per pixel."},
        {makePcx(pattern(20, 7)), code::NotAPicture, "Illegal picture size\n        Horizontal\t:  20\n        Vertical\t:   7\n"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), code::ReadFailed, "Can't read PCX graphic data."},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 128), code::ReadFailed, "Can't read PCX graphic data."},
        // Lines that cannot hold the picture: no plane, no bytes, or fewer
        // bytes than its 20 dots need.
        {withHeaderByte(good, 65, 0), code::NotAPicture, "File \"pic\" isn't PCX file."},
        {withHeaderByte(good, 66, 0), code::NotAPicture, "File \"pic\" isn't PCX file."},
        {withHeaderByte(good, 66, 2), code::NotAPicture, "File \"pic\" isn't PCX file."},
    };
    for (const auto& c : cases) {
        LogoArea area;
        expectFailure(read(c.file, true, s, area), c.failureCode, c.message);
    }
    // Sizes are taken modulo 65536 and shown unsigned.
    auto wrapped = makePcx(pattern(20, 6), PcxOptions{.xMin = 10});
    wrapped[8] = 0;
    wrapped[9] = 0; // Xmax 0, Xmin 10: width 65527
    LogoArea area;
    expectFailure(read(wrapped, true, s, area), code::NotAPicture,
                  "Illegal picture size\n        Horizontal\t:65527\n        Vertical\t:   6\n");
}

TEST(PictureReaders, PcxTakesOnlyPlaneZeroAndIgnoresTheEncodingField)
{
    auto s = smallSettings();
    Picture picture = pattern(20, 6);
    for (const auto& options : {PcxOptions{.planes = 3, .otherPlaneByte = 0x00}, PcxOptions{.encoding = 0},
                                PcxOptions{.runs = false}, PcxOptions{.xMin = 100, .yMin = 7}}) {
        LogoArea area;
        ASSERT_TRUE(read(makePcx(picture, options), true, s, area).ok());
        expectPlaced(area, s, picture, 0, 0);
    }
}

TEST(PictureReaders, PcxRunsCrossLineEnds)
{
    // 16 × 3 dots, 2 bytes a line: one run of six white bytes covers all.
    LogoSettings s = smallSettings();
    s.dataWidth = 16;
    s.dataHeight = 3;
    s.totalHeight = 3;
    s.rowBytes = 2;
    auto file = makePcx(Picture(16, 3));
    file.resize(128);
    file.insert(file.end(), {0xC6, 0xFF});
    LogoArea area;
    ASSERT_TRUE(read(file, true, s, area).ok());
    expectPlaced(area, s, Picture(16, 3), 0, 0);
    // A run of zero count repeats its byte 65,536 times; a huge header is
    // still decoded at once and fails only for want of data.
    file.resize(128);
    file[65] = 255;
    file[66] = 0xFF;
    file[67] = 0xFF;
    for (int i = 0; i < 4; ++i)
        file.insert(file.end(), {0xC0, 0x00});
    expectFailure(read(file, true, s, area), code::ReadFailed, "Can't read PCX graphic data.");
    // The runs that were there reached the area: row 0 begins black.
    EXPECT_TRUE(dotAt(area, 0, 0));
    EXPECT_TRUE(dotAt(area, 15, 0));
}

TEST(PictureReaders, HugePcxRunsOfTinyFileFinishQuickly)
{
    // 255 planes of 65,535 bytes a line for 130 rows: over two billion
    // decoded bytes from a few kilobytes of runs of 65,536.
    auto s = defaultLogoSettings(1);
    auto file = makePcx(Picture(288, 130));
    file.resize(128);
    file[65] = 255;
    file[66] = 0xFF;
    file[67] = 0xFF;
    const std::uint64_t total = 255ull * 65535 * 130;
    for (std::uint64_t covered = 0; covered < total; covered += 65536)
        file.insert(file.end(), {0xC0, 0xFF});
    LogoArea area;
    ASSERT_TRUE(read(file, true, s, area).ok());
    expectPlaced(area, s, Picture(288, 130), 0, 0);
}

TEST(PictureReaders, PlacementShiftsAndClips)
{
    Picture picture = pattern(20, 6);
    struct Case {
        int leftDummy;
        int topDummy;
        int rowBytes;
        int totalHeight;
    };
    // Dummies move the picture right and down; whatever lands beyond the row
    // bytes or the total height is dropped.
    const Case cases[] = {{3, 0, 3, 6}, {3, 0, 4, 6}, {13, 2, 5, 9}, {8, 0, 3, 6}, {0, 10, 3, 6}, {0, 4, 3, 6},
                          {200, 0, 3, 6}};
    for (const auto& c : cases) {
        auto s = smallSettings();
        setLeftDummy(s, std::uint16_t(c.leftDummy));
        s.topDummy = std::uint16_t(c.topDummy);
        s.rowBytes = std::uint16_t(c.rowBytes);
        s.totalHeight = std::uint16_t(c.totalHeight);
        for (bool pcx : {false, true}) {
            LogoArea area;
            ASSERT_TRUE(read(pcx ? makePcx(picture) : makeBmp(picture), pcx, s, area).ok());
            SCOPED_TRACE(::testing::Message() << "left " << c.leftDummy << " top " << c.topDummy << " pcx " << pcx);
            expectPlaced(area, s, picture, c.leftDummy, c.topDummy);
        }
    }
}

TEST(PictureReaders, DotsOfTheLastOutputByteBeyondTheTotalWidthCanBeSet)
{
    // Total width 20 makes 3 row bytes; a left dummy of 3 pushes the
    // picture's last dot to output dot 22, inside byte 2 but past dot 20.
    auto s = smallSettings();
    setLeftDummy(s, 3);
    Picture picture(20, 6, [](int x, int) { return x == 19; });
    LogoArea area;
    ASSERT_TRUE(read(makeBmp(picture), false, s, area).ok());
    EXPECT_TRUE(dotAt(area, 22, 0));
}

} // namespace
} // namespace logo_image_library
