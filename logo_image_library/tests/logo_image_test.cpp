/*
 * Checks the record layout that buildLogoImage writes into a LogoImage. The image is made of
 * 68-byte slots, 60 to each 4096-byte page. Each slot holds a 4-byte header (address high byte,
 * address low byte, page low byte, count) and then up to 64 data bytes padded with zeros. An info
 * record, when present, takes slot 0; the record 00 00 FF B4 follows the last data record, and
 * every byte after it is zero. expectLayout rebuilds this layout from the settings and the area
 * and compares it byte by byte, and each test adds checks for its own edge case.
 */
#include "core/logo_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace logo_image_library {
namespace {

// Fills the area's output rows with a counting pattern, so every image byte
// tells which row and byte it came from.
void fillArea(LogoArea& area, const LogoSettings& s)
{
    // All LogoAreaRowBytes bytes of each row are filled, more than rowBytes, so any byte past a
    // row's rowBytes that reached the image would break the comparison.
    for (std::size_t r = 0; r < s.totalHeight; ++r)
        for (std::size_t b = 0; b < LogoAreaRowBytes; ++b)
            area.row(r)[b] = static_cast<std::uint8_t>(r * 7 + b + 1);
}

std::vector<std::uint8_t> imageBytesOf(const LogoArea& area, const LogoSettings& s)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = 0; r < s.totalHeight; ++r)
        bytes.insert(bytes.end(), area.row(r).begin(), area.row(r).begin() + s.rowBytes);
    return bytes;
}

std::size_t slotOffset(std::size_t slot)
{
    // Slot 73 falls on the second page: 1 × 4096 + 13 × 68 = 4980. Sixty slots fill 4080 bytes,
    // which leaves a 16-byte tail on each page.
    return slot / 60 * 4096 + slot % 60 * 68;
}

bool allZero(const LogoImage& image, std::size_t from, std::size_t to)
{
    return std::all_of(image.begin() + std::ptrdiff_t(from), image.begin() + std::ptrdiff_t(to),
                       [](std::uint8_t b) { return b == 0; });
}

struct Layout {
    LogoSettings settings;
    LogoArea area;
    LogoImage image{};
    Layout(LogoSettings s) : settings(s)
    {
        fillArea(area, settings);
        image.fill(0xEE); // the builder must clear what an earlier image left
        buildLogoImage(area, settings, image);
    }
};

// Every record, page tail and the rest of the file, checked byte by byte.
void expectLayout(const Layout& layout)
{
    const auto& s = layout.settings;
    const auto& image = layout.image;
    auto bytes = imageBytesOf(layout.area, s);
    std::size_t slot = 0;
    if (s.info.count > 0) {
        EXPECT_TRUE(std::equal(s.info.bytes.begin(), s.info.bytes.end(), image.begin()));
        ++slot;
    }
    // The address is widened to 32 bits, but only its low 16 bits are compared, so a start past
    // FFFF must wrap in the headers.
    std::uint32_t address = static_cast<std::uint32_t>(s.startAddress);
    for (std::size_t taken = 0; taken < bytes.size(); taken += 64, ++slot, address += 64) {
        std::size_t at = slotOffset(slot);
        // Every record takes 64 bytes except the last, which takes the remainder; 4680 bytes end
        // with a record of 8.
        std::size_t count = std::min<std::size_t>(64, bytes.size() - taken);
        ASSERT_EQ(image[at], (address >> 8) & 0xFF) << "slot " << slot;
        ASSERT_EQ(image[at + 1], address & 0xFF) << "slot " << slot;
        // Only the page number's low byte is stored.
        ASSERT_EQ(image[at + 2], s.startPage & 0xFF);
        ASSERT_EQ(image[at + 3], count);
        ASSERT_TRUE(std::equal(bytes.begin() + std::ptrdiff_t(taken), bytes.begin() + std::ptrdiff_t(taken + count),
                               image.begin() + std::ptrdiff_t(at + 4)));
        ASSERT_TRUE(allZero(image, at + 4 + count, at + 68));
    }
    std::size_t end = slotOffset(slot);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + std::ptrdiff_t(end), image.begin() + std::ptrdiff_t(end + 4)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xB4}));
    EXPECT_TRUE(allZero(image, end + 4, image.size()));
    for (std::size_t page = 0; page < 3; ++page)
        EXPECT_TRUE(allZero(image, page * 4096 + 4080, page * 4096 + 4096));
}

TEST(LogoImage, DefaultFirstLogoWithoutInfoRecord)
{
    Layout layout(defaultLogoSettings(1));
    expectLayout(layout);
    // 4680 bytes: 73 full records and one of 8, E800 to FA40, starting at 0.
    EXPECT_EQ(layout.image[0], 0xE8);
    EXPECT_EQ(layout.image[1], 0x00);
    EXPECT_EQ(layout.image[slotOffset(73)], 0xFA);
    EXPECT_EQ(layout.image[slotOffset(73) + 1], 0x40);
    EXPECT_EQ(layout.image[slotOffset(73) + 3], 8);
    EXPECT_EQ(layout.image[slotOffset(74) + 3], 0xB4);
}

TEST(LogoImage, DefaultFirstLogoWithInfoRecord)
{
    auto s = defaultLogoSettings(1);
    s.info = parseInfoData("11 22 33 44 55");
    s.startPage = 0x1A7;
    Layout layout(s);
    expectLayout(layout);
    EXPECT_EQ(layout.image[0], 0x11);
    EXPECT_EQ(layout.image[4], 0x55);
    // Data records 1-59 on page 1, 60-74 and the end record on page 2.
    EXPECT_EQ(layout.image[68 + 2], 0xA7);
    // Slot 60 opens page 2 at offset 4096 and holds data record 59, whose address is E800 + 59 ×
    // 64 = F6C0.
    EXPECT_EQ(layout.image[4096], (0xE800 + 59 * 64) >> 8);
    EXPECT_EQ(layout.image[slotOffset(75) + 3], 0xB4);
    EXPECT_TRUE(allZero(layout.image, 8192, 13312));
}

TEST(LogoImage, DefaultSecondLogoFillsWholeRecords)
{
    Layout layout(defaultLogoSettings(3));
    expectLayout(layout);
    // 8064 bytes: exactly 126 records of 64, the end record in slot 126.
    EXPECT_EQ(layout.image[slotOffset(125) + 3], 64);
    EXPECT_EQ(layout.image[slotOffset(126) + 3], 0xB4);
}

TEST(LogoImage, LastDataRecordEndingAPagePutsTheEndRecordOnTheNext)
{
    auto s = defaultLogoSettings(1);
    // Sixty rows of 64 bytes fill exactly slots 0 to 59, all of page 1, so the end record opens
    // page 2 at offset 4096.
    s.rowBytes = 64; // one record a row
    s.totalHeight = 60;
    Layout layout(s);
    expectLayout(layout);
    EXPECT_EQ(layout.image[4096 + 3], 0xB4);
    EXPECT_TRUE(allZero(layout.image, 4100, 13312));
}

TEST(LogoImage, AddressWrapsPastFFFF)
{
    auto s = defaultLogoSettings(1);
    s.startAddress = 0x1FFC0;
    Layout layout(s);
    expectLayout(layout);
    EXPECT_EQ(layout.image[0], 0xFF);
    EXPECT_EQ(layout.image[1], 0xC0);
    // The next record's address, 0x20000, keeps only 0000.
    EXPECT_EQ(layout.image[68], 0x00);
    EXPECT_EQ(layout.image[69], 0x00);
}

TEST(LogoImage, NoRowsGiveOnlyTheEndRecord)
{
    auto s = defaultLogoSettings(1);
    s.totalHeight = 0;
    Layout withoutInfo(s);
    expectLayout(withoutInfo);
    EXPECT_EQ(withoutInfo.image[3], 0xB4);
    s.info = parseInfoData("1");
    Layout withInfo(s);
    expectLayout(withInfo);
    EXPECT_EQ(withInfo.image[68 + 3], 0xB4);
}

TEST(LogoImage, FullThreePagesAndRecordCounts)
{
    auto s = defaultLogoSettings(1);
    s.rowBytes = 64;
    s.totalHeight = 179;
    // 179 data records plus the end record make 180, exactly three pages. The defaults give 74 + 1
    // = 75 and 126 + 1 = 127.
    EXPECT_EQ(imageRecordCount(s), 180u);
    Layout layout(s);
    expectLayout(layout);
    EXPECT_EQ(layout.image[slotOffset(179) + 3], 0xB4);
    EXPECT_EQ(imageRecordCount(defaultLogoSettings(1)), 75u);
    EXPECT_EQ(imageRecordCount(defaultLogoSettings(3)), 127u);
}

TEST(LogoImage, SettingsBeyondThreePagesNeverWritePastTheImage)
{
    auto s = defaultLogoSettings(1);
    s.rowBytes = 100;
    s.totalHeight = 300;
    s.info = parseInfoData("1");
    Layout layout(s);
    // 30000 bytes would need 469 data records, but the builder stops at slot 179, the last slot of
    // the third page, leaving no room for the end record.
    EXPECT_EQ(layout.image[slotOffset(179) + 3], 64); // the last slot holds data, no end record fits
}

} // namespace
} // namespace logo_image_library
