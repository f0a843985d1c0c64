#pragma once
// Print duty and peak line: how hard the print head works for a logo.
//
// The duty is 100 × the black dots of all output rows ÷ (data height ×
// printer dot limit). The peak line is the first picture row (1-based,
// counted from the first output row) whose own share of black is above the
// line limit and whose window of neighbouring rows is, on average, above the
// peak limit; 0 when there is none. Both count the first Stride bytes of each
// row.
#include <cstdint>
#include <span>
#include <vector>

#include "core/logo_area.h"
#include "core/logo_settings.h"

namespace logo_image_library {

struct PeakLine {
    std::int32_t line = 0;
    float percent = 0.0f; // the window's exact average in percent
};

// Black dots in the first Stride bytes of each of the total height rows.
std::vector<std::uint32_t> countAreaRows(const LogoArea& area, const LogoSettings& settings);

// The same for raw rows of Stride bytes each, top row first; the bytes must
// hold total height rows.
std::vector<std::uint32_t> countRawRows(std::span<const std::uint8_t> rows, const LogoSettings& settings);

// Both need a nonzero data height and printer dot limit (checkLogoSettings).
float printDuty(std::span<const std::uint32_t> rowCounts, const LogoSettings& settings);
PeakLine findPeakLine(std::span<const std::uint32_t> rowCounts, const LogoSettings& settings);

} // namespace logo_image_library
