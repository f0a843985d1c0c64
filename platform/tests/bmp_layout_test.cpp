/*
 * Checks the BMP layout helpers on hand-built byte sequences. It covers row strides for pairs of
 * width and bit depth, and the parsing of the common and core headers behind a file header that
 * fileHeader writes. It also checks the little-endian helpers that build those sequences. Each
 * header test compares the parsed fields with the values written.
 */
#include "platform/bmp_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/little_endian.h"

namespace {

TEST(BmpRowStride, PadsToFourBytes)
{
    struct Case {
        std::int64_t width;
        int bits;
        std::optional<std::int64_t> stride;
    };
    // Rows are padded to whole 4-byte groups. 291 pixels of 24 bits are 873 bytes, rounded up to
    // 876, and 3 pixels of 4 bits are 2 bytes, rounded to 4. A negative width or 0 bits gives
    // nothing.
    const Case cases[] = {
        {288, 24, 864}, {291, 24, 876}, {288, 1, 36},          {1, 1, 4},
        {3, 4, 4},      {0, 8, 0},      {-1, 8, std::nullopt}, {0x7FFFFFFF, 24, std::nullopt},
        {5, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::bmpRowStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

// The 14-byte file header followed by the info header's size field, 18 bytes in all.
std::vector<std::uint8_t> fileHeader(std::uint32_t fileSize, std::uint32_t dataOffset, std::uint32_t infoSize)
{
    std::vector<std::uint8_t> bytes{'B', 'M'};
    platform::appendLe32(bytes, fileSize);
    platform::appendLe32(bytes, 0);
    platform::appendLe32(bytes, dataOffset);
    platform::appendLe32(bytes, infoSize);
    return bytes;
}

TEST(ReadBmpHeaders, ReadsTheCommonHeaderWithSignedSizes)
{
    auto bytes = fileHeader(1000, 62, 40);
    platform::appendLe32(bytes, 0xFFFFFFF6);  // width -10
    platform::appendLe32(bytes, 0xFFFFFFEC);  // height -20: top-down
    platform::appendLe16(bytes, 1);
    platform::appendLe16(bytes, 8);
    platform::appendLe32(bytes, 1);    // compression
    platform::appendLe32(bytes, 900);  // image size
    platform::appendLe32(bytes, 0);
    platform::appendLe32(bytes, 0);
    platform::appendLe32(bytes, 16);   // colours used
    platform::appendLe32(bytes, 0);
    const auto headers = platform::readBmpHeaders(bytes);
    ASSERT_TRUE(headers);
    EXPECT_FALSE(headers->core);
    EXPECT_EQ(headers->fileSize, 1000u);
    EXPECT_EQ(headers->dataOffset, 62u);
    EXPECT_EQ(headers->width, -10);
    EXPECT_EQ(headers->height, -20);
    EXPECT_EQ(headers->bitsPerPixel, 8);
    EXPECT_EQ(headers->compression, 1u);
    EXPECT_EQ(headers->imageSize, 900u);
    EXPECT_EQ(headers->coloursUsed, 16u);

    // The common header is 54 bytes (14 plus 40), so dropping the last byte leaves 53.
    bytes.pop_back();
    EXPECT_FALSE(platform::readBmpHeaders(bytes)) << "one byte short of the common header";
}

// The core header ends at byte 26: what follows is palette, never a size.
TEST(ReadBmpHeaders, ReadsACoreHeaderWithoutLookingBeyondIt)
{
    auto bytes = fileHeader(40, 32, 12);
    platform::appendLe16(bytes, 65535);  // width: unsigned in this header
    platform::appendLe16(bytes, 2);
    platform::appendLe16(bytes, 1);
    platform::appendLe16(bytes, 1);
    const auto headers = platform::readBmpHeaders(bytes);
    ASSERT_TRUE(headers);
    EXPECT_TRUE(headers->core);
    EXPECT_EQ(headers->width, 65535);
    EXPECT_EQ(headers->height, 2);
    EXPECT_EQ(headers->bitsPerPixel, 1);
    EXPECT_EQ(headers->imageSize, 0u);
    EXPECT_EQ(headers->compression, 0u);
}

TEST(ReadBmpHeaders, RefusesOtherDataAndCutHeaders)
{
    EXPECT_FALSE(platform::readBmpHeaders({}));
    // 18 bytes stop inside the core header. Resizing to 26 pads with zeros, which still parses, so
    // zero sizes are not refused by readBmpHeaders.
    auto bytes = fileHeader(40, 32, 12);
    EXPECT_FALSE(platform::readBmpHeaders(bytes));
    bytes.resize(26);
    EXPECT_TRUE(platform::readBmpHeaders(bytes));
    // A first byte other than 'B' is not taken as a BMP.
    bytes[0] = 'P';
    EXPECT_FALSE(platform::readBmpHeaders(bytes));
}

TEST(LittleEndian, ReadsWhatItWrites)
{
    std::vector<std::uint8_t> bytes;
    platform::appendLe32(bytes, 0x12345678);
    platform::appendLe16(bytes, 0xBEEF);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE}));
    EXPECT_EQ(platform::readLe32(bytes, 0), 0x12345678u);
    EXPECT_EQ(platform::readLe16(bytes, 4), 0xBEEF);
    // Overwrites the first two bytes with FE FF, so the signed read of bytes 0 to 3 gives
    // 0x1234FFFE.
    platform::storeLe16(bytes.data(), 0xFFFE);
    EXPECT_EQ(platform::readLeSigned32(bytes, 0), static_cast<std::int32_t>(0x1234FFFE));
}

} // namespace
