/*
 * Maps picture bytes into the logo area and bounds how much of a picture can land there. Every
 * write is clipped against both the settings and the area's fixed size.
 */
#include "core/logo_area.h"

#include <algorithm>

namespace logo_image_library {

std::size_t placeableRows(const LogoSettings& settings)
{
    if (settings.topDummy >= settings.totalHeight)
        return 0;
    // For example, a total height of 300, a top dummy of 20 and a data height of 400 give 280
    // placeable rows.
    return std::min<std::size_t>(settings.dataHeight, settings.totalHeight - settings.topDummy);
}

std::size_t placeableBytesPerRow(const LogoSettings& settings)
{
    if (settings.leftDummyBytes >= settings.rowBytes)
        return 0;
    // Dots round up to whole bytes: 100 dots need 13 bytes.
    std::size_t pictureBytes = (std::size_t{settings.dataWidth} + 7) / 8;
    return std::min<std::size_t>(pictureBytes, settings.rowBytes - settings.leftDummyBytes);
}

void placePictureByte(LogoArea& area, const LogoSettings& settings, std::size_t y, std::size_t i, std::uint8_t value)
{
    std::size_t firstDot = 8 * i;
    if (firstDot >= settings.dataWidth)
        return;
    if (std::size_t dots = settings.dataWidth - firstDot; dots < 8)
        value = static_cast<std::uint8_t>(value & (0xFF00u >> dots));
    std::size_t outputRow = settings.topDummy + y;
    std::size_t outputByte = settings.leftDummyBytes + i;
    if (outputRow >= settings.totalHeight || outputRow >= LogoAreaRows || outputByte >= settings.rowBytes ||
        outputByte >= LogoAreaRowBytes)
        return;
    auto row = area.row(outputRow);
    unsigned shift = settings.leftDummyBits;
    // For example, with 3 left dummy bits, value 0xFF puts 0x1F here and 0xE0 into the next byte.
    row[outputByte] |= static_cast<std::uint8_t>(value >> shift);
    // The bits pushed out land at the top of the next byte, past the row's
    // last picture byte too.
    if (shift != 0 && outputByte + 1 < settings.rowBytes && outputByte + 1 < LogoAreaRowBytes)
        row[outputByte + 1] |= static_cast<std::uint8_t>(value << (8 - shift));
}

} // namespace logo_image_library
