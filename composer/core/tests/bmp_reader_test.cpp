/*
 * Tests the reading side of the logo pictures: bounds-checked pixel access in PixelBuffers, the
 * colour packing, header parsing, decodeBmp for 1, 4, 8 and 24 bits per pixel and its refusals,
 * bmpHoldsAllRows, and bmp24Bytes read back through the decoder. Most test files come from the
 * local bmpBytes. It hands the fixture to ecr_testing::bmpBytes with a file size of 0 and a data
 * offset of 0x1234, so every passing decode shows that neither field is used. The other test files
 * come from Qt's BMP writer. decodeBmp's result is dereferenced to a LoadOutcome and tests false
 * when the data is refused.
 */
#include "composer/core/bmp_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <fstream>

#include "composer/core/logo_bitmap.h"
#include "testing/picture_files.h"
#include "testing/temp_folder.h"

namespace composer {
namespace {

// Field order matters: the tests build it positionally as {width, height, bits, palette, rows},
// and rows are given unpadded.
struct BmpFixture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 1;
    std::vector<std::uint32_t> palette;          // 0x00RRGGBB
    std::vector<std::vector<std::uint8_t>> rows; // in file order (bottom row first), without padding
};

// The reader takes neither the file size nor the data offset: both are odd here.
std::string bmpBytes(const BmpFixture& f)
{
    // Designated initializers must follow the helper struct's declaration order, so this list
    // keeps that order.
    const auto bytes = ecr_testing::bmpBytes({.fileSize = 0,
                                              .dataOffset = 0x1234,
                                              .width = f.width,
                                              .height = f.height,
                                              .bitsPerPixel = f.bitsPerPixel,
                                              .palette = f.palette,
                                              .rows = f.rows});
    // Copies the helper's bytes into a std::string, so the tests can use substr and size on it.
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

// A colour that no decode here produces, written before a call so the test can tell whether the
// call left that dot alone.
constexpr Colour kMarker = 0x010203;

TEST(PixelBuffers, IgnorePlacesOutside)
{
    PixelBuffers pixels;
    // The buffer is 1280 x 480 dots: x 1280, y 480 and any negative coordinate are outside, so
    // writes there are dropped and reads give 0 for both the colour and the index buffers.
    for (auto [x, y] : {std::pair{1280, 0}, {-1, 5}, {5, 480}, {-32768, -32768}}) {
        pixels.PutPixel(x, y, kMarker);
        pixels.PutPixelIndex(x, y, 1);
        EXPECT_EQ(pixels.GetPixel(x, y), 0u);
        EXPECT_EQ(pixels.GetPixelIndex(x, y), 0);
    }
    // The opposite corner, 1279,479, is the last place inside, so both writes there must stick.
    pixels.PutPixel(1279, 479, kMarker);
    pixels.PutPixelIndex(1279, 479, 7);
    EXPECT_EQ(pixels.GetPixel(1279, 479), kMarker);
    EXPECT_EQ(pixels.GetPixelIndex(1279, 479), 7);
}

TEST(SplitRgb, RedIsTheLowestByte)
{
    // Red sits in the lowest byte: 0x123456 splits into red 0x56, green 0x34 and blue 0x12, and
    // colourOf(red, green, blue) packs them back the same way.
    EXPECT_EQ(SplitRgb(0x123456), (Rgb{0x56, 0x34, 0x12}));
    EXPECT_EQ(colourOf(0x56, 0x34, 0x12), 0x123456u);
}

TEST(ReadBmpHeader, TakesWidthHeightAndDepthAndZerosBeyondTheEnd)
{
    // No palette and no rows, so the bytes are just the 14 + 40 header bytes.
    const std::string bytes = bmpBytes(BmpFixture{100, -100, 4, {}, {}});
    const BmpHeader header = parseBmpHeader(asBytes(bytes));
    EXPECT_EQ(header.width, 100);
    EXPECT_EQ(header.height, -100);
    EXPECT_EQ(header.bitCount, 4);

    // The height starts at byte 22 and -100 is stored as 9C FF FF FF. Cutting at 24 keeps only 9C
    // FF, and the missing bytes read as zero, so the height becomes 0xFF9C and the depth at byte
    // 28 becomes 0.
    const BmpHeader cut = parseBmpHeader(asBytes(bytes.substr(0, 24)));  // ends inside the height
    EXPECT_EQ(cut.width, 100);
    EXPECT_EQ(cut.height, 0xFF9C);
    EXPECT_EQ(cut.bitCount, 0);
}

TEST(ReadBmpHeader, StoresTheFieldsOrFailsForAMissingFile)
{
    const ecr_testing::TempFolder scratch;
    const auto folder = scratch.path();
    std::ofstream(folder / "pic.bmp", std::ios::binary) << bmpBytes(BmpFixture{60, 40, 1, {}, {}});
    QjState qj;
    ASSERT_TRUE(ReadBmpHeader(qj, folder / "pic.bmp"));
    EXPECT_EQ(qj.BmpWidth, 60);
    EXPECT_EQ(qj.BmpHeight, 40);
    EXPECT_EQ(qj.BmpBitCount, 1);
    // Both a missing file and a folder fail, and neither failure touches the fields stored by the
    // earlier read.
    EXPECT_FALSE(ReadBmpHeader(qj, folder / "missing.bmp"));
    EXPECT_FALSE(ReadBmpHeader(qj, folder));
    EXPECT_EQ(qj.BmpWidth, 60);
}

TEST(LoadBmp, OneBitUsesThePaletteLeftmostPixelInTheTopBit)
{
    // 10 x 2: bottom row (file row 0) alternates, top row is set at x 0 and 9.
    BmpFixture f{10, 2, 1, {0xFFFFFF, 0x000000}, {{0xAA, 0x80}, {0x80, 0x40}}};
    PixelBuffers pixels;
    // File row 0, 0xAA 0x80, is bits 1010101010, so even x take index 1 (black) on the bottom row,
    // y 1. File row 1, 0x80 0x40, sets only the top bit of byte 0 (x 0) and bit 6 of byte 1 (x 9),
    // on the top row, y 0.
    ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(f)), pixels), LoadOutcome::Loaded);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixels.GetPixel(x, 0), (x == 0 || x == 9) ? kBlack : kWhite) << x;
        EXPECT_EQ(pixels.GetPixel(x, 1), x % 2 == 0 ? kBlack : kWhite) << x;
    }
    EXPECT_EQ(pixels.Palette[0], (Rgb{255, 255, 255}));
}

TEST(LoadBmp, FourBitHighHalfFirst)
{
    std::vector<std::uint32_t> palette(16, 0);
    palette[1] = 0xFF0000;  // red
    palette[2] = 0x0000FF;  // blue
    // Each byte holds two dots, high half first, so 0x12 0x20 gives the indexes 1, 2, 2. The low
    // half of 0x20 lies beyond the width of 3 and is not drawn.
    BmpFixture f{3, 1, 4, palette, {{0x12, 0x20}}};
    PixelBuffers pixels;
    ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(f)), pixels), LoadOutcome::Loaded);
    EXPECT_EQ(pixels.GetPixel(0, 0), 0x0000FFu);  // &HBBGGRR red
    EXPECT_EQ(pixels.GetPixel(1, 0), 0xFF0000u);  // blue
    EXPECT_EQ(pixels.GetPixel(2, 0), 0xFF0000u);
    EXPECT_EQ(pixels.Palette[1], (Rgb{255, 0, 0}));
}

TEST(LoadBmp, EightBitRowsArePaddedAndBottomUp)
{
    std::vector<std::uint32_t> palette(256, 0);
    for (int i = 0; i < 256; ++i)
        palette[i] = std::uint32_t(i) << 8;  // green i
    // Each 5-byte row is padded to 8 bytes in the file. File row 0 (1..5) lands on y 1 and file
    // row 1 (10..50) on y 0. Palette entry i is green i, so each index shows up as its own green
    // level.
    BmpFixture f{5, 2, 8, palette, {{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}}};
    PixelBuffers pixels;
    ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(f)), pixels), LoadOutcome::Loaded);
    EXPECT_EQ(pixels.GetPixel(0, 1), colourOf(0, 1, 0));
    EXPECT_EQ(pixels.GetPixel(4, 1), colourOf(0, 5, 0));
    EXPECT_EQ(pixels.GetPixel(0, 0), colourOf(0, 10, 0));
    EXPECT_EQ(pixels.GetPixel(4, 0), colourOf(0, 50, 0));
}

TEST(LoadBmp, TwentyFourBitSkipsRowPadding)
{
    // 291 dots: 873 data bytes and 3 padding bytes per row.
    BmpFixture f{291, 2, 24, {}, {}};
    for (int r = 0; r < 2; ++r) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 291; ++x) {
            row.push_back(std::uint8_t(x));       // blue
            row.push_back(std::uint8_t(r));       // green
            row.push_back(std::uint8_t(x >> 8));  // red
        }
        f.rows.push_back(row);
    }
    PixelBuffers pixels;
    // y 2 lies below the two decoded rows and is marked, to show the decode writes only the
    // picture's own rows.
    pixels.PutPixel(0, 2, kMarker);
    ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(f)), pixels), LoadOutcome::Loaded);
    for (int x : {0, 1, 255, 256, 290}) {
        // File row 0 has green 0 and becomes y 1; file row 1 has green 1 and becomes y 0. x 255
        // and 256 check that the high byte of x really lands in red.
        EXPECT_EQ(pixels.GetPixel(x, 0), colourOf(std::uint8_t(x >> 8), 1, std::uint8_t(x)));
        EXPECT_EQ(pixels.GetPixel(x, 1), colourOf(std::uint8_t(x >> 8), 0, std::uint8_t(x)));
    }
    // x 291 is one dot past the width: the 3 padding bytes must not be drawn as a dot.
    EXPECT_EQ(pixels.GetPixel(291, 0), 0u);
    EXPECT_EQ(pixels.GetPixel(0, 2), kMarker);  // the rest keeps its content
}

TEST(LoadBmp, OtherDepthsAndEmptyHeightsChangeNothing)
{
    PixelBuffers pixels;
    pixels.PutPixel(0, 0, kMarker);
    pixels.Palette[0] = Rgb{1, 2, 3};
    // Depths 0, 16, 32 and 2 are all reported as OtherDepth, and the marker and palette entry 0
    // set above must survive every one of them.
    for (std::uint16_t bits : {0, 16, 32, 2}) {
        BmpFixture f{1, 1, bits, {}, {{0xFF, 0xFF, 0xFF, 0xFF}}};
        ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(f)), pixels), LoadOutcome::OtherDepth);
    }
    // A height of -1 is accepted as Loaded, yet it draws nothing and sets no palette entry.
    BmpFixture topDown{1, -1, 24, {}, {{0, 0, 0}}};
    ASSERT_EQ(*decodeBmp(asBytes(bmpBytes(topDown)), pixels), LoadOutcome::Loaded);
    EXPECT_EQ(pixels.GetPixel(0, 0), kMarker);
    EXPECT_EQ(pixels.Palette[0], (Rgb{1, 2, 3}));
}

TEST(LoadBmp, ShortDataIsAnErrorThatChangesNothing)
{
    PixelBuffers pixels;
    pixels.PutPixel(0, 0, kMarker);
    // 54 header bytes, 256 palette entries of 4 bytes (1024 bytes) and two rows of 4 bytes: 1086
    // bytes in all.
    const std::string full = bmpBytes(BmpFixture{4, 2, 8, std::vector<std::uint32_t>(256, 0xFFFFFF),
                                                 {{1, 1, 1, 1}, {1, 1, 1, 1}}});
    // 60 ends inside the palette, size - 1 leaves the last row one byte short, and 54 + 1024 ends
    // right after the palette with no rows.
    for (std::size_t cut : {std::size_t(60), full.size() - 1, std::size_t(54 + 1024)}) {
        const auto loaded = decodeBmp(asBytes(full.substr(0, cut)), pixels);
        EXPECT_FALSE(loaded) << cut;
    }
    EXPECT_EQ(pixels.GetPixel(0, 0), kMarker);
    // Palette entry 0 keeps 0,0,0 rather than the file's white, so a refused file sets no palette
    // entry either.
    EXPECT_EQ(pixels.Palette[0], (Rgb{0, 0, 0}));
    // A huge width the data does not hold is refused before any row is read.
    EXPECT_FALSE(decodeBmp(asBytes(bmpBytes(BmpFixture{0x7FFFFFF, 0x7FFFFFF, 1, {0, 0}, {}})), pixels));
}

// A BMP as the platform's picture writer stores it.
std::vector<std::uint8_t> savedBmp(int width, int height, QImage::Format format)
{
    // A Mono picture gets a white-then-black colour table, and fill(0) makes every dot value or
    // index 0, so the file's content is known.
    QImage picture(width, height, format);
    if (format == QImage::Format_Mono)
        picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(0);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "BMP"));
    return {data.begin(), data.end()};
}

// Drops the last count bytes from the copy.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Writes value little-endian over the 4 bytes at offset, as BMP header fields are stored.
std::vector<std::uint8_t> withField32(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
    return bytes;
}

// Two rows of 8 dots, top row first (negative height), rows from byte 62.
std::vector<std::uint8_t> topDownBmp()
{
    auto bytes = asBytes(bmpBytes(BmpFixture{8, -2, 1, {0xFFFFFF, 0}, {{0x81}, {0x18}}}));
    // The fixture writes the data offset as 0x1234. This sets it to 62 (54 header bytes + 2
    // palette entries), so the rows start right after the palette and each 1-byte row is padded to
    // 4 bytes.
    return withField32(bytes, 10, 62);
}

TEST(BmpHoldsAllRows, AsksForEveryRowTheHeaderAnnounces)
{
    const auto mono = savedBmp(100, 100, QImage::Format_Mono);
    const auto colour = savedBmp(30, 20, QImage::Format_RGB888);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool complete;
    };
    // A 100-dot mono row is 13 bytes padded to 16. A 30-dot 24-bit row is 90 bytes padded to 92,
    // so cutting 92 drops one row; the top-down rows are 4 bytes. Byte 10 is the data offset, and
    // putting it at the file size leaves no room for rows. Byte 30 is the compression field, and 1
    // marks run-length data. 20 bytes end inside the header, and the last case has no BM
    // signature.
    const Case cases[] = {
        {"mono", mono, true},
        {"monoOneByteShort", cut(mono, 1), false},
        {"monoHeadersOnly", cut(mono, mono.size() - 62), false},
        {"colour", colour, true},
        {"colourOneRowShort", cut(colour, 92), false},
        {"topDown", topDownBmp(), true},
        {"topDownOneRowShort", cut(topDownBmp(), 4), false},
        {"rowsBeyondTheEnd", withField32(mono, 10, std::uint32_t(mono.size())), false},
        {"runLength", withField32(savedBmp(8, 8, QImage::Format_Indexed8), 30, 1), false},
        {"headerCutShort", cut(mono, mono.size() - 20), false},
        {"noBmp", asBytes("GIF89a and more bytes than a header"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bmpHoldsAllRows(c.bytes), c.complete) << c.name;
}

TEST(ScratchFile, ReadsBackToTheSameColours)
{
    // Each channel comes from x, y or their product, so a dot put in the wrong place or a swapped
    // channel changes the colour.
    QImage image(288, 130, QImage::Format_RGB32);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 288; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y, (x * y) & 0xFF));
    // At 288 dots a row is 864 bytes with no padding. The 5 x 3 copy has 15-byte rows padded to
    // 16, so it checks the padding path.
    for (QImage picture : {image, image.copy(0, 0, 5, 3)}) {
        PixelBuffers pixels;
        ASSERT_EQ(*decodeBmp(asBytes(bmp24Bytes(picture)), pixels), LoadOutcome::Loaded);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                ASSERT_EQ(pixels.GetPixel(x, y), colourOf(qRed(c), qGreen(c), qBlue(c))) << x << "," << y;
            }
    }
}

TEST(ScratchFile, HeaderAndPaddingFollowTheFormat)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string bytes = bmp24Bytes(image);
    // 3 dots take 9 bytes plus 3 padding bytes, 12 per row. With two rows and no palette the file
    // is 54 + 24 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    const BmpHeader header = parseBmpHeader(asBytes(bytes));
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.bitCount, 24);
    // Bytes 63..65 are the padding after the first row's 9 data bytes.
    EXPECT_EQ(bytes.substr(54 + 9, 3), std::string(3, '\0'));
}

} // namespace
} // namespace composer
