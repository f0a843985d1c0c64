/*
 * Measures a logo's black dots for the duty and the peak line. countAreaRows and countRawRows turn
 * output rows into per-row dot counts, from the logo area or from a raw byte run. printDuty and
 * findPeakLine then work only on those counts and the settings, so either source can feed them.
 */
#include "core/print_duty.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace logo_image_library {
namespace {

std::uint32_t countDots(std::span<const std::uint8_t> bytes)
{
    std::uint32_t dots = 0;
    for (std::uint8_t byte : bytes)
        dots += static_cast<std::uint32_t>(std::popcount(byte));
    return dots;
}

// 100 × part ÷ whole, rounded up to a whole percent.
std::uint64_t percentRoundedUp(std::uint64_t part, std::uint64_t whole)
{
    // Example: 171 dots against a limit of 170 gives 101, and exactly 170 gives 100.
    return (100 * part + whole - 1) / whole;
}

} // namespace

std::vector<std::uint32_t> countAreaRows(const LogoArea& area, const LogoSettings& settings)
{
    // Both counts are clamped to the area, so settings that checkLogoSettings would refuse still
    // read only inside it.
    std::size_t rows = std::min<std::size_t>(settings.totalHeight, LogoAreaRows);
    std::size_t bytes = std::min<std::size_t>(settings.stride, LogoAreaRowBytes);
    std::vector<std::uint32_t> counts(rows);
    for (std::size_t r = 0; r < rows; ++r)
        counts[r] = countDots(area.row(r).first(bytes));
    return counts;
}

std::vector<std::uint32_t> countRawRows(std::span<const std::uint8_t> rows, const LogoSettings& settings)
{
    std::size_t stride = settings.stride;
    // A zero stride gives no rows instead of dividing by zero, and a short buffer gives only the
    // whole rows it holds.
    std::size_t height = std::min<std::size_t>(settings.totalHeight, stride == 0 ? 0 : rows.size() / stride);
    std::vector<std::uint32_t> counts(height);
    for (std::size_t r = 0; r < height; ++r)
        counts[r] = countDots(rows.subspan(r * stride, stride));
    return counts;
}

float printDuty(std::span<const std::uint32_t> rowCounts, const LogoSettings& settings)
{
    std::uint64_t dots = std::accumulate(rowCounts.begin(), rowCounts.end(), std::uint64_t{0});
    std::uint64_t numerator = 100 * dots;
    std::uint64_t denominator = std::uint64_t{settings.dataHeight} * settings.printerDotLimit;
    // Whole quotient plus the remainder's fraction: with the defaults and 4680 dots, 468000 ÷
    // 22100 is 21 and 3900/22100, about 21.18.
    double duty = static_cast<double>(numerator / denominator) +
                  static_cast<double>(numerator % denominator) / static_cast<double>(denominator);
    return static_cast<float>(duty);
}

// Scans the picture's rows (top dummy to top dummy + data height); rows that
// lie below the output, where top dummy and data height reach past the total
// height, count as white, as nothing was placed there.
PeakLine findPeakLine(std::span<const std::uint32_t> rowCounts, const LogoSettings& settings)
{
    const std::uint64_t first = settings.topDummy;
    const std::uint64_t end = first + settings.dataHeight;
    const std::uint64_t dotLimit = settings.printerDotLimit;
    // The divisor always counts the full window (defaults: 170 × 13 = 2210), even where the window
    // is cut at the picture's first row or its end, so a cut window averages lower.
    const std::uint64_t divisor = dotLimit * (std::uint64_t{settings.topPeakRange} + settings.bottomPeakRange + 1);
    // prefix[r] = dots of rows 0 to r - 1, so a window's sum costs nothing.
    std::vector<std::uint64_t> prefix(rowCounts.size() + 1, 0);
    std::partial_sum(rowCounts.begin(), rowCounts.end(), prefix.begin() + 1);
    auto dotsOfRows = [&](std::uint64_t from, std::uint64_t to) {
        from = std::min<std::uint64_t>(from, rowCounts.size());
        to = std::min<std::uint64_t>(to, rowCounts.size());
        // Rows past the counts give no dots; this is how rows below the output count as white.
        return from < to ? prefix[to] - prefix[from] : 0;
    };
    for (std::uint64_t r = first; r < std::min<std::uint64_t>(end, rowCounts.size()); ++r) {
        if (percentRoundedUp(rowCounts[r], dotLimit) <= settings.lineLimit)
            continue;
        // The window stops at the picture's first row: with ranges of 6, row first + 2 takes rows
        // first to first + 8.
        std::uint64_t top = r - std::min<std::uint64_t>(settings.topPeakRange, r - first);
        std::uint64_t bottom = std::min<std::uint64_t>(end, r + settings.bottomPeakRange + 1);
        std::uint64_t windowDots = dotsOfRows(top, bottom);
        if (percentRoundedUp(windowDots, divisor) <= settings.peakLimit)
            continue;
        std::uint64_t scaled = 100 * windowDots;
        double average = static_cast<double>(scaled / divisor) +
                         static_cast<double>(scaled % divisor) / static_cast<double>(divisor);
        return PeakLine{static_cast<std::int32_t>(r + 1), static_cast<float>(average)};
    }
    return {};
}

} // namespace logo_image_library
