#pragma once
// The two fixed pixel buffers through which a rendered sample becomes a logo
// bitmap: a colour buffer that the bitmap reader fills, an index buffer that
// the binarizer fills and the logo writer stores, and the palette of both.
//
// Colours are 24-bit values red + 256 x green + 65536 x blue (&HBBGGRR), not
// Qt's 0xAARRGGBB. Coordinates start at the top left; every accessor ignores
// (or answers 0 for) a place outside the buffer, so callers may walk past
// the edges freely. The buffers (3 MB together) are allocated, all zero, at
// the first write, so a composer that never saves never pays for them; they
// are never cleared as a whole: a reader that covers part of them leaves the
// rest as it was.
#include <array>
#include <cstdint>
#include <vector>

namespace composer {

using Colour = std::uint32_t;  // &HBBGGRR

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

constexpr Colour colourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Colour(red) | (Colour(green) << 8) | (Colour(blue) << 16);
}

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Red is the lowest byte, green the second, blue the third.
constexpr Rgb SplitRgb(Colour colour)
{
    return {std::uint8_t(colour & 0xFF), std::uint8_t((colour >> 8) & 0xFF), std::uint8_t((colour >> 16) & 0xFF)};
}

class PixelBuffers {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 480;

    // The save calls these once or twice per pixel: a bounds test and one
    // array access each (reads of a buffer never written answer 0).
    void PutPixel(int x, int y, Colour colour)
    {
        if (!inside(x, y))
            return;
        if (m_colour.empty())
            m_colour.assign(kPixels, 0);
        m_colour[offset(x, y)] = colour;
    }
    Colour GetPixel(int x, int y) const { return inside(x, y) && !m_colour.empty() ? m_colour[offset(x, y)] : 0; }
    void PutPixelIndex(int x, int y, std::uint8_t index)
    {
        if (!inside(x, y))
            return;
        if (m_index.empty())
            m_index.assign(kPixels, 0);
        m_index[offset(x, y)] = index;
    }
    std::uint8_t GetPixelIndex(int x, int y) const
    {
        return inside(x, y) && !m_index.empty() ? m_index[offset(x, y)] : 0;
    }

    // Palette entries in the order red, green, blue.
    std::array<Rgb, 256> Palette{};

private:
    static constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight;
    static bool inside(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    static std::size_t offset(int x, int y) { return std::size_t(y) * kWidth + std::size_t(x); }

    std::vector<Colour> m_colour;       // PixelColor
    std::vector<std::uint8_t> m_index;  // PixelIndex
};

} // namespace composer
