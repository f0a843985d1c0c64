#include "composer/core/pixel_buffers.h"

namespace composer {

PixelBuffers::PixelBuffers()
    : m_colour(std::size_t(kWidth) * kHeight, 0), m_index(std::size_t(kWidth) * kHeight, 0)
{
}

void PixelBuffers::PutPixel(int x, int y, Colour colour)
{
    if (inside(x, y))
        m_colour[offset(x, y)] = colour;
}

Colour PixelBuffers::GetPixel(int x, int y) const
{
    return inside(x, y) ? m_colour[offset(x, y)] : 0;
}

void PixelBuffers::PutPixelIndex(int x, int y, std::uint8_t index)
{
    if (inside(x, y))
        m_index[offset(x, y)] = index;
}

std::uint8_t PixelBuffers::GetPixelIndex(int x, int y) const
{
    return inside(x, y) ? m_index[offset(x, y)] : 0;
}

} // namespace composer
