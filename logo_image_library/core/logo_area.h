#pragma once
// The register's logo area: 300 output rows of 100 bytes, a set bit a black
// dot, the leftmost dot in the most significant bit. The readers place a
// picture into it; the memory image, the duty count and the hex dump are made
// from it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/logo_settings.h"

namespace logo_image_library {

class LogoArea {
public:
    LogoArea() : m_bytes(LogoAreaRows * LogoAreaRowBytes, 0) {}
    void clear() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }
    // Row r (below LogoAreaRows), all 100 bytes.
    std::span<std::uint8_t> row(std::size_t r) { return {m_bytes.data() + r * LogoAreaRowBytes, LogoAreaRowBytes}; }
    std::span<const std::uint8_t> row(std::size_t r) const
    {
        return {m_bytes.data() + r * LogoAreaRowBytes, LogoAreaRowBytes};
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Places byte i of picture row y (dots 8i to 8i + 7, a set bit black) into the
// area: dots at or beyond the data width are dropped, the rest moves right by
// the left dummy and down by the top dummy; what falls outside the total
// height or the row's RowBytes bytes is dropped. Nothing is ever written
// outside the area, whatever the settings.
void placePictureByte(LogoArea& area, const LogoSettings& settings, std::size_t y, std::size_t i, std::uint8_t value);

// How much of a picture can reach the area at all: the picture rows that land
// above the total height, and the bytes of a row that hold dots below the
// data width and land inside RowBytes. A reader may skip everything beyond.
std::size_t placeableRows(const LogoSettings& settings);
std::size_t placeableBytesPerRow(const LogoSettings& settings);

} // namespace logo_image_library
