#include "core/print_duty.h"

#include <gtest/gtest.h>

#include <vector>

namespace logo_image_library {
namespace {

// Row counts of the default first logo: 130 rows, all with the same count
// except the band rows [from, to) that get bandCount.
std::vector<std::uint32_t> rows(std::uint32_t count, std::size_t from = 0, std::size_t to = 0,
                                std::uint32_t bandCount = 0)
{
    std::vector<std::uint32_t> counts(130, count);
    for (std::size_t r = from; r < to; ++r)
        counts[r] = bandCount;
    return counts;
}

TEST(PrintDuty, WorkedValuesOfTheDefaultLogo)
{
    auto s = defaultLogoSettings(1);
    struct Case {
        const char* name;
        std::vector<std::uint32_t> counts;
        float duty;
        std::int32_t peakLine;
        float peakPercent;
    };
    const Case cases[] = {
        {"all black", rows(288), 169.41176f, 2, 104.25339f},
        {"every row 171 dots", rows(171), 100.58823f, 7, 100.58823f},
        {"band of 13 rows", rows(0, 60, 73, 171), 100.0f * 13 * 171 / 22100, 67, 100.58823f},
        {"white", rows(0), 0.0f, 0, 0.0f},
        {"rows exactly at the dot limit", rows(170), 100.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(printDuty(c.counts, s), c.duty) << c.name;
        auto peak = findPeakLine(c.counts, s);
        EXPECT_EQ(peak.line, c.peakLine) << c.name;
        EXPECT_FLOAT_EQ(peak.percent, c.peakPercent) << c.name;
    }
}

TEST(PrintDuty, DutyCountsDummyRowsButDividesByDataHeight)
{
    auto s = defaultLogoSettings(1);
    s.dataHeight = 65;
    // 130 rows of 17 dots over 65 × 170: twice the share of 130 rows.
    EXPECT_FLOAT_EQ(printDuty(rows(17), s), 20.0f);
}

TEST(PrintDuty, PeakLineCountsTopDummyRows)
{
    auto s = defaultLogoSettings(1);
    s.topDummy = 5;
    s.totalHeight = 135;
    std::vector<std::uint32_t> counts(135, 0);
    for (std::size_t r = 5; r < 135; ++r)
        counts[r] = 288;
    // Rows above the picture are left out of the window, as at the top edge.
    auto peak = findPeakLine(counts, s);
    EXPECT_EQ(peak.line, 7);
    EXPECT_FLOAT_EQ(peak.percent, 104.25339f);
}

TEST(PrintDuty, PictureRowsBelowTheOutputCountAsWhite)
{
    auto s = defaultLogoSettings(1);
    s.topDummy = 10; // rows 130 to 139 of the picture never reach the output
    auto counts = rows(0, 125, 130, 288);
    auto peak = findPeakLine(counts, s);
    // Window of row 126: rows 120-132, of which 125-129 are black.
    // Row 125: rows 119-131 hold 5 black rows: 5 × 288 × 100 / 2210 = 65.2.
    EXPECT_EQ(peak.line, 0);
    EXPECT_FLOAT_EQ(printDuty(counts, s), 100.0f * 5 * 288 / 22100);
}

TEST(PrintDuty, CountsTakeTheFirstStrideBytesOfEachRow)
{
    auto s = defaultLogoSettings(1);
    s.stride = 4;
    LogoArea area;
    area.row(0)[0] = 0xFF;
    area.row(0)[3] = 0x81;
    area.row(0)[4] = 0xFF; // beyond the stride: not counted
    area.row(129)[1] = 0x0F;
    area.row(130)[0] = 0xFF; // beyond the total height: not counted
    auto counts = countAreaRows(area, s);
    ASSERT_EQ(counts.size(), 130u);
    EXPECT_EQ(counts[0], 10u);
    EXPECT_EQ(counts[129], 4u);

    std::vector<std::uint8_t> raw(130 * 4 + 3, 0);
    raw[0] = 0x03;
    raw[129 * 4 + 3] = 0xFF;
    raw[130 * 4] = 0xFF; // past the rows: ignored
    auto rawCounts = countRawRows(raw, s);
    ASSERT_EQ(rawCounts.size(), 130u);
    EXPECT_EQ(rawCounts[0], 2u);
    EXPECT_EQ(rawCounts[129], 8u);
}

} // namespace
} // namespace logo_image_library
