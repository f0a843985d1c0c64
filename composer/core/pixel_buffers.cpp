/*
 * Builds the pixel buffers with the colour and index buffers zero-filled.
 */
#include "composer/core/pixel_buffers.h"

namespace composer {

PixelBuffers::PixelBuffers()
    : m_colour(std::size_t(kWidth) * kHeight, 0), m_index(std::size_t(kWidth) * kHeight, 0)
{
}

} // namespace composer
