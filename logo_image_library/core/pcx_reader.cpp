#include <algorithm>

#include "core/convert_codes.h"
#include "core/picture_readers.h"
#include "platform/little_endian.h"

namespace logo_image_library {
namespace {

constexpr std::size_t PcxHeaderSize = 128;
constexpr std::uint8_t PcxManufacturer = 10;

struct PcxLayout {
    std::uint64_t bytesPerLine = 0; // per plane
    std::uint64_t planes = 0;
};

platform::Result<PcxLayout> readPcxHeader(ByteSource& source, std::string_view picturePath,
                                          const LogoSettings& settings)
{
    auto bytes = source.read(0, PcxHeaderSize);
    if (bytes.size() < PcxHeaderSize)
        return convertError(code::ReadFailed, text::PcxRead);
    if (bytes[0] != PcxManufacturer)
        return convertError(code::NotAPicture, notKindText(picturePath, "PCX"));
    if (bytes[3] != 1)
        return convertError(code::NotAPicture, text::NotOneBit);
    auto width = static_cast<std::uint16_t>(platform::readLe16(bytes, 8) - platform::readLe16(bytes, 4) + 1);
    auto height = static_cast<std::uint16_t>(platform::readLe16(bytes, 10) - platform::readLe16(bytes, 6) + 1);
    if (width != settings.dataWidth || height != settings.dataHeight)
        return convertError(code::NotAPicture, illegalSizeText(width, height));
    const PcxLayout layout{platform::readLe16(bytes, 66), bytes[65]};
    // Lines without a plane, or too short for the picture's width, hold no
    // picture: decoding them would make a blank logo that could be sent.
    if (layout.planes == 0 || layout.bytesPerLine == 0 || layout.bytesPerLine * 8 < width)
        return convertError(code::NotAPicture, notKindText(picturePath, "PCX"));
    return layout;
}

// Places the decoded bytes at positions [first, first + count) of the data,
// all of one value. Position p is byte p mod bytesPerLine of plane
// (p / bytesPerLine) mod planes of picture row p / (planes × bytesPerLine);
// only the part of plane 0 that can reach the area is visited, so a run of
// any length costs no more than the rows it covers there.
void placeRun(const PcxLayout& layout, std::uint64_t first, std::uint64_t count, std::uint8_t value,
              const LogoSettings& settings, LogoArea& area)
{
    const std::uint64_t lineLength = layout.planes * layout.bytesPerLine;
    const std::uint64_t rows = placeableRows(settings);
    const std::uint64_t bytes = std::min<std::uint64_t>(layout.bytesPerLine, placeableBytesPerRow(settings));
    const std::uint64_t end = first + count;
    for (std::uint64_t y = first / lineLength; y < rows && y * lineLength < end; ++y) {
        std::uint64_t from = std::max(first, y * lineLength);
        std::uint64_t to = std::min(end, y * lineLength + bytes);
        for (std::uint64_t p = from; p < to; ++p)
            placePictureByte(area, settings, y, p - y * lineLength, value);
    }
}

// Run-length decoding of data height lines of planes × bytes per line bytes.
// A run may cross line and plane ends; a count of 0 repeats its value 65,536
// times. Runs are taken whole, so the time spent is bounded by the file's
// length and the part of the picture that is placed, never by run lengths.
platform::Status decodePcx(ByteSource& source, const PcxLayout& layout, const LogoSettings& settings, LogoArea& area)
{
    area.clear();
    const std::uint64_t total = layout.planes * layout.bytesPerLine * settings.dataHeight;
    ByteCursor input(source, PcxHeaderSize);
    std::uint64_t position = 0;
    std::uint16_t repeat = 0;
    std::uint8_t value = 0;
    while (position < total) {
        std::uint64_t count = 1;
        if (repeat != 0) {
            count = std::min<std::uint64_t>(repeat, total - position);
            repeat = static_cast<std::uint16_t>(repeat - count);
        } else {
            auto byte = input.next();
            if (byte && *byte >= 0xC0) {
                repeat = static_cast<std::uint16_t>((*byte & 0x3F) - 1);
                byte = input.next();
            }
            if (!byte)
                return convertError(code::ReadFailed, text::PcxData);
            value = static_cast<std::uint8_t>(~*byte);
        }
        placeRun(layout, position, count, value, settings, area);
        position += count;
    }
    return platform::success();
}

} // namespace

platform::Status readPcx(ByteSource& source, std::string_view picturePath, const LogoSettings& settings,
                         LogoArea& area)
{
    auto layout = readPcxHeader(source, picturePath, settings);
    if (!layout)
        return layout.error();
    return decodePcx(source, *layout, settings, area);
}

} // namespace logo_image_library
