#include "transfer_worker/core/logo_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "testing/picture_files.h"

namespace transfer_worker {
namespace {

using Bytes = ecr_testing::Bytes;
// Whether the dot at (x, y), y = 0 the top row, has its bit set.
using DotRule = std::function<bool(int x, int y)>;

// The reader wants 148 bytes of any picture: shorter files are padded.
constexpr std::size_t PictureMinimum = 148;

struct BmpSpec {
    int width = 8;
    int height = 8; // negative: rows top-down
    int bitCount = 1;
    std::uint32_t compression = 0;
    std::uint8_t palette1Blue = 0; // entry 1 black when 0; blue, green and red alike
    DotRule dot = [](int, int) { return false; };
};

Bytes bmpFile(const BmpSpec& spec)
{
    return ecr_testing::makeBmp(ecr_testing::Picture(spec.width, std::abs(spec.height), spec.dot),
                                {.secondEntry = 0x010101u * spec.palette1Blue,
                                 .topDown = spec.height < 0,
                                 .bitsPerPixel = std::uint16_t(spec.bitCount),
                                 .compression = spec.compression,
                                 .minimumSize = PictureMinimum});
}

// A run-length coded 1-bit PCX; bytesPerLine 0 = the smallest even length.
Bytes pcxFile(int width, int height, const DotRule& dot, unsigned bytesPerLine = 0, int bitsPerPixel = 1)
{
    return ecr_testing::makePcx(ecr_testing::Picture(width, height, dot),
                                {.bitsPerPixel = std::uint8_t(bitsPerPixel),
                                 .bytesPerLine = std::uint16_t(bytesPerLine),
                                 .minimumSize = PictureMinimum});
}

// A frame's bytes after its four-digit length.
std::vector<std::uint8_t> frameBytes(const std::string& frame)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 4; i + 1 < frame.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(frame.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(LogoPicture, RowLengthsAreWholeWords)
{
    EXPECT_EQ(logoPictureRowBytes(1), 4u);
    EXPECT_EQ(logoPictureRowBytes(32), 4u);
    EXPECT_EQ(logoPictureRowBytes(33), 8u);
    EXPECT_EQ(logoPictureRowBytes(288), 36u);
    EXPECT_EQ(logoPictureRowBytes(576), 72u);
}

TEST(LogoPicture, PathKeepsDotsInFolders)
{
    EXPECT_EQ(logoPicturePath("C:\\LOGO.V2\\SHOP"), "C:\\LOGO.V2\\SHOP.BMP");
    EXPECT_EQ(logoPicturePath("..\\LOGO\\SHOP.PCX"), "..\\LOGO\\SHOP.BMP");
    EXPECT_EQ(logoPicturePath("SHOP"), "SHOP.BMP");
}

// The inversion rule by palette entry 1: black (blue 0) keeps the bits as
// the composer wrote them; any nonzero blue inverts the whole buffer.
TEST(LogoPicture, InversionByPaletteEntryOne)
{
    struct Case {
        std::uint8_t blue;
        std::uint8_t dotByte;    // row byte 0 with the dot at x = 0
        std::uint8_t beyondByte; // bytes 36 to 71 of a row
    };
    for (const Case& c : {Case{0x00, 0x80, 0xFF}, Case{0xFF, 0x7F, 0x00}, Case{0x01, 0x7F, 0x00}}) {
        BmpSpec spec;
        spec.width = 288;
        spec.height = 130;
        spec.palette1Blue = c.blue;
        spec.dot = [](int x, int) { return x == 0; };
        LogoBuffer buffer;
        ASSERT_EQ(readLogoPicture(bmpFile(spec), buffer), LogoRead);
        EXPECT_EQ(buffer.width, 288);
        EXPECT_EQ(buffer.height, 130);
        EXPECT_EQ(buffer.row(0)[0], c.dotByte) << int(c.blue);
        EXPECT_EQ(buffer.row(129)[36], c.beyondByte) << int(c.blue);
        EXPECT_EQ(buffer.row(129)[71], c.beyondByte) << int(c.blue);
    }
}

// A 288 x 130 picture with one dot at the top left: as the composer writes
// it (entry 1 black) its bits go out as they are and the bytes beyond the
// picture stay FF; with entry 1 white everything is inverted.
TEST(LogoPicture, FramesOfA288By130Picture)
{
    struct Case {
        const char* what;
        std::uint8_t blue;
        std::uint8_t dotByte;    // top row byte 0, bits reversed: the dot in the low bit
        std::uint8_t plainByte;  // a picture byte without dots
        std::uint8_t beyondByte; // bytes 36 to 71 of every row frame
    };
    for (const Case& c : {Case{"composer logo", 0x00, 0x01, 0x00, 0xFF}, Case{"entry 1 white", 0xFF, 0xFE, 0xFF, 0x00}}) {
        BmpSpec spec;
        spec.width = 288;
        spec.height = 130;
        spec.palette1Blue = c.blue;
        spec.dot = [](int x, int y) { return y == 0 && x == 0; };
        LogoBuffer buffer;
        ASSERT_EQ(readLogoPicture(bmpFile(spec), buffer), LogoRead) << c.what;
        auto frames = buildLogoFrames(buffer);
        ASSERT_EQ(frames.size(), 131u) << c.what;
        EXPECT_EQ(frames[0], "00041B360082") << c.what;
        EXPECT_EQ(frames[1].size(), 4u + 144u) << c.what;
        EXPECT_EQ(frames[1].substr(0, 4), "0072") << c.what;
        // The picture's top row comes first.
        auto top = frameBytes(frames[1]);
        EXPECT_EQ(top[0], c.dotByte) << c.what;
        EXPECT_EQ(top[1], c.plainByte) << c.what;
        EXPECT_EQ(frameBytes(frames[2])[0], c.plainByte) << c.what;
        for (std::size_t frame = 1; frame < frames.size(); ++frame) {
            auto row = frameBytes(frames[frame]);
            for (std::size_t i = 36; i < 72; ++i)
                ASSERT_EQ(row[i], c.beyondByte) << c.what << " frame " << frame << " byte " << i;
        }
    }
}

TEST(LogoPicture, RefusedPictures)
{
    struct Case {
        const char* what;
        BmpSpec spec;
        int expected;
    };
    auto spec = [](int width, int height, int bitCount = 1, std::uint32_t compression = 0) {
        BmpSpec s;
        s.width = width;
        s.height = height;
        s.bitCount = bitCount;
        s.compression = compression;
        return s;
    };
    const Case cases[] = {
        {"width 577", spec(577, 10), LogoTooLarge},
        {"height 241", spec(8, 241), LogoTooLarge},
        {"largest", spec(576, 240), LogoRead},
        {"4 bits", spec(8, 8, 4), LogoUnreadable},
        {"compressed", spec(8, 8, 1, 1), LogoUnreadable},
        {"no width", spec(0, 8), LogoUnreadable},
        {"top-down rows", spec(8, -8), LogoUnreadable},
    };
    for (const auto& c : cases) {
        LogoBuffer buffer;
        EXPECT_EQ(readLogoPicture(bmpFile(c.spec), buffer), c.expected) << c.what;
    }
    LogoBuffer buffer;
    auto cut = bmpFile(spec(288, 130));
    cut.resize(cut.size() - 1);
    EXPECT_EQ(readLogoPicture(cut, buffer), LogoUnreadable) << "short pixel data";
    EXPECT_EQ(readLogoPicture(std::vector<std::uint8_t>(147, 'B'), buffer), LogoUnreadable);
    EXPECT_EQ(readLogoPicture(std::vector<std::uint8_t>(200, 'G'), buffer), LogoUnreadable);
}

TEST(LogoPicture, PcxRowsUseTheirOwnLength)
{
    // 100 dots wide: a BMP row would be 16 bytes, the PCX row is 14 (or
    // longer when the header says so); either way the picture comes out.
    auto dot = [](int x, int y) { return x == y || x == 99; };
    for (unsigned bytesPerLine : {0u, 14u, 40u}) {
        LogoBuffer buffer;
        ASSERT_EQ(readLogoPicture(pcxFile(100, 60, dot, bytesPerLine), buffer), LogoRead) << bytesPerLine;
        EXPECT_EQ(buffer.width, 100);
        EXPECT_EQ(buffer.height, 60);
        for (int y = 0; y < 60; ++y) {
            const std::uint8_t* row = buffer.row(59 - y);
            for (int x = 0; x < 100; ++x) {
                bool black = row[x / 8] & (0x80 >> (x % 8));
                ASSERT_EQ(black, dot(x, y)) << "x " << x << " y " << y << " bytes per line " << bytesPerLine;
            }
            EXPECT_EQ(row[20], 0x00) << "beyond the picture";
        }
    }
}

TEST(LogoPicture, RefusedPcxPictures)
{
    auto none = [](int, int) { return false; };
    LogoBuffer buffer;
    EXPECT_EQ(readLogoPicture(pcxFile(577, 10, none), buffer), LogoTooLarge);
    EXPECT_EQ(readLogoPicture(pcxFile(8, 8, none, 0, 8), buffer), LogoUnreadable);
    EXPECT_EQ(readLogoPicture(pcxFile(100, 8, none, 4), buffer), LogoUnreadable) << "rows shorter than the width";
    auto cut = pcxFile(300, 200, [](int x, int y) { return (x + y) % 3 == 0; });
    cut.resize(cut.size() - 10);
    EXPECT_EQ(readLogoPicture(cut, buffer), LogoUnreadable);
    auto inverted = pcxFile(8, 8, none);
    ecr_testing::putU16(inverted, 8, 0);
    ecr_testing::putU16(inverted, 4, 5); // x max below x min
    EXPECT_EQ(readLogoPicture(inverted, buffer), LogoUnreadable);
}

} // namespace
} // namespace transfer_worker
