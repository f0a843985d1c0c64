/*
 * Tests the preview bitmap made from logo work bytes. It checks the 62-byte header of a one-bit
 * image with white palette entry 0 and black entry 1, and rows padded to 4-byte words and stored
 * bottom-up. It also checks one row per output row of totalHeight, white rows where the work bytes
 * end, and left dummy dots shifted out of each row.
 */
#include "logo_preparation/core/preview_bitmap.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace logo_preparation {
namespace {

std::vector<std::uint8_t> rowOf(const std::vector<std::uint8_t>& bitmap, std::size_t padded, std::size_t index)
{
    // padded is the bitmap's row length, the dot width's bytes rounded up to whole 4-byte words;
    // index 0 is the first row in the file, which is the logo's bottom row.
    auto begin = bitmap.begin() + PreviewHeaderSize + static_cast<std::ptrdiff_t>(index * padded);
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(padded));
}

TEST(PreviewBitmap, HeaderOfTheDefaultLogo)
{
    auto bitmap = buildPreviewBitmap(std::vector<std::uint8_t>(4680), LogoGeometry{288, 130, 288, 130}, 0);
    // 288 dots fill exactly 36 bytes, already a multiple of four, so these rows carry no padding.
    const std::vector<std::uint8_t> header{
        'B', 'M', 0x86, 0x12, 0, 0,  // file size 62 + 130 * 36 = 4742
        0, 0, 0, 0,                  // reserved
        62, 0, 0, 0,                 // data offset
        40, 0, 0, 0,                 // info header size
        0x20, 0x01, 0, 0,            // width 288
        130, 0, 0, 0,                // height 130, bottom-up
        1, 0, 1, 0,                  // planes, bits per pixel
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0,         // palette 0 white
        0, 0, 0, 0};                 // palette 1 black
    ASSERT_EQ(bitmap.size(), 4742u);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin(), bitmap.begin() + 62), header);
}

TEST(PreviewBitmap, RowsAreBottomUpAndPaddedToWords)
{
    // 296 dots: rows of 37 bytes, padded to 40.
    const LogoGeometry geometry{296, 3, 296, 3};
    // Each work row holds its 1-based number, so the first row in the file must hold 3 and the
    // last 1.
    std::vector<std::uint8_t> work(3 * 37);
    for (std::size_t row = 0; row < 3; ++row)
        std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(row * 37), 37, static_cast<std::uint8_t>(row + 1));
    auto bitmap = buildPreviewBitmap(work, geometry, 0);
    ASSERT_EQ(bitmap.size(), 62u + 3 * 40);
    for (std::size_t index = 0; index < 3; ++index) {
        std::vector<std::uint8_t> expected(37, static_cast<std::uint8_t>(3 - index));
        expected.resize(40, 0);
        EXPECT_EQ(rowOf(bitmap, 40, index), expected) << index;
    }
}

// Every output row that is sent, whatever the picture's own height: a
// picture that the top dummy moves down shows where it is printed.
TEST(PreviewBitmap, ShowsEveryOutputRow)
{
    struct Case {
        LogoGeometry geometry;
        std::size_t rows;
    };
    // One byte per 8-dot row whatever dataHeight says: 140 rows over 130 data rows, 130 over 50,
    // and only 2 when dataHeight 4 exceeds totalHeight.
    for (const auto& [geometry, rows] : {Case{{8, 140, 8, 130}, 140}, Case{{8, 130, 8, 50}, 130},
                                         Case{{8, 2, 8, 4}, 2}}) {
        std::vector<std::uint8_t> work(rows * 4);
        for (std::size_t row = 0; row < rows; ++row)
            work[row] = static_cast<std::uint8_t>(row + 1);
        auto bitmap = buildPreviewBitmap(std::span(work).first(rows), geometry, 0);
        ASSERT_EQ(bitmap.size(), 62u + rows * 4) << geometry.totalHeight;
        // The low byte of the header's height field, which is enough for heights below 256.
        EXPECT_EQ(bitmap[22], rows) << geometry.totalHeight; // the header's height
        for (std::size_t index = 0; index < rows; ++index)
            EXPECT_EQ(rowOf(bitmap, 4, index)[0], rows - index) << "row written " << index;
    }
}

// Work bytes that end early (a short memory image) leave white rows.
TEST(PreviewBitmap, RowsBeyondTheWorkBytesAreWhite)
{
    const std::vector<std::uint8_t> work{0xAA, 0xBB};
    // Only 0xAA is passed: the top row, written last, holds it, and the bottom row is white.
    auto bitmap = buildPreviewBitmap(std::span(work).first(1), LogoGeometry{8, 2, 8, 2}, 0);
    EXPECT_EQ(rowOf(bitmap, 4, 0)[0], 0);
    EXPECT_EQ(rowOf(bitmap, 4, 1)[0], 0xAA);
}

TEST(PreviewBitmap, LeftDummiesAreDroppedFromEveryRow)
{
    // 16 dots, left dummy 13: each row starts with the output's dot 13.
    const LogoGeometry geometry{16, 1, 16, 1};
    // The high bit comes first, so 0x07 sets dots 13 to 15; after 13 dots are dropped they become
    // the first three, 0xE0.
    const std::vector<std::uint8_t> work{0x00, 0x07}; // dots 13, 14, 15 black
    auto bitmap = buildPreviewBitmap(work, geometry, 13);
    EXPECT_EQ(rowOf(bitmap, 4, 0), (std::vector<std::uint8_t>{0xE0, 0x00, 0, 0}));
}

TEST(DropLeftDummyBits, ShiftsLeftAndFillsWhite)
{
    struct Case {
        int leftDummy;
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> expected;
    };
    // Bits move toward the high end across byte borders (0x81 0xFF shifted by 1 gives 0x03 0xFE);
    // a shift of the whole row or more leaves it white.
    for (const auto& [leftDummy, row, expected] :
         {Case{0, {0x81, 0xFF}, {0x81, 0xFF}}, Case{1, {0x81, 0xFF}, {0x03, 0xFE}},
          Case{8, {0x81, 0xFF}, {0xFF, 0x00}}, Case{13, {0xFF, 0xFF, 0xFF}, {0xFF, 0xE0, 0x00}},
          Case{24, {0xFF, 0xFF, 0xFF}, {0, 0, 0}}, Case{1000, {0xFF}, {0}}}) {
        auto shifted = row;
        dropLeftDummyBits(shifted, leftDummy);
        EXPECT_EQ(shifted, expected) << leftDummy;
    }
}

} // namespace
} // namespace logo_preparation
