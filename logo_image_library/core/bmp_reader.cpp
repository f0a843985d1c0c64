#include <algorithm>

#include "core/convert_codes.h"
#include "core/picture_readers.h"
#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace logo_image_library {
namespace {

constexpr std::size_t FileHeaderSize = platform::kBmpFileHeaderSize;
constexpr std::size_t InfoHeaderSize = platform::kBmpInfoHeaderSize;
constexpr std::size_t PaletteEntrySize = 4;

struct BmpHeader {
    std::uint32_t dataOffset = 0;
    std::uint32_t infoHeaderSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The checks of the file and info headers, in the order their failures are
// reported.
platform::Result<BmpHeader> readCheckedBmpHeader(ByteSource& source, std::string_view picturePath,
                                          const LogoSettings& settings)
{
    auto bytes = source.read(0, FileHeaderSize + InfoHeaderSize);
    if (bytes.size() < FileHeaderSize)
        return convertError(code::ReadFailed, text::BmpRead);
    bool magic = (bytes[0] == 'B' && bytes[1] == 'M') || (bytes[0] == 'K' && bytes[1] == 'B');
    if (!magic)
        return convertError(code::NotAPicture, notKindText(picturePath, "BMP"));
    if (bytes.size() < FileHeaderSize + InfoHeaderSize)
        return convertError(code::ReadFailed, text::BmpRead);
    if (platform::readLe16(bytes, 28) != 1)
        return convertError(code::NotAPicture, text::NotOneBit);
    BmpHeader header{platform::readLe32(bytes, 10), platform::readLe32(bytes, 14), platform::readLeSigned32(bytes, 18), platform::readLeSigned32(bytes, 22)};
    // A negative (top-down) height never equals the data height.
    if (header.width != settings.dataWidth || header.height != settings.dataHeight)
        return convertError(code::NotAPicture, illegalSizeText(header.width, header.height));
    return header;
}

// Whether palette entry 0 is pure white (blue, green and red all FF): then a
// set bit already means black. The palette follows the info header that the
// file declares, which may be longer than the 40 bytes read.
platform::Result<bool> paletteEntryZeroIsWhite(ByteSource& source, const BmpHeader& header)
{
    std::uint64_t offset = FileHeaderSize + std::max<std::uint64_t>(InfoHeaderSize, header.infoHeaderSize);
    auto entry = source.read(offset, PaletteEntrySize);
    if (entry.size() < PaletteEntrySize)
        return convertError(code::ReadFailed, text::BmpRead);
    return entry[0] == 0xFF && entry[1] == 0xFF && entry[2] == 0xFF;
}

platform::Status placeBmpRows(ByteSource& source, const BmpHeader& header, bool invert, const LogoSettings& settings,
                              LogoArea& area)
{
    area.clear();
    const std::size_t stride = settings.stride;
    const std::size_t rows = settings.dataHeight;
    // The top row lies last in the file; any row missing from the file
    // therefore fails the top row, before anything is placed.
    auto pixels = source.read(header.dataOffset, stride * rows);
    if (pixels.size() < stride * rows)
        return convertError(code::ReadFailed, text::BmpData);
    const std::size_t placeable = std::min(stride, placeableBytesPerRow(settings));
    const std::uint8_t mask = invert ? 0xFF : 0x00;
    for (std::size_t y = 0; y < placeableRows(settings); ++y) {
        auto row = pixels.subspan((rows - 1 - y) * stride, stride);
        for (std::size_t i = 0; i < placeable; ++i)
            placePictureByte(area, settings, y, i, static_cast<std::uint8_t>(row[i] ^ mask));
    }
    return platform::success();
}

} // namespace

platform::Status readBmp(ByteSource& source, std::string_view picturePath, const LogoSettings& settings,
                         LogoArea& area)
{
    auto header = readCheckedBmpHeader(source, picturePath, settings);
    if (!header)
        return header.error();
    auto white = paletteEntryZeroIsWhite(source, *header);
    if (!white)
        return white.error();
    return placeBmpRows(source, *header, !*white, settings, area);
}

} // namespace logo_image_library
