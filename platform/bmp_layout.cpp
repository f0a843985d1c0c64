/*
 * Parses the start of a BMP file and works out the padded byte length of a pixel row.
 */
#include "platform/bmp_layout.h"

#include <limits>

#include "platform/little_endian.h"

namespace platform {

std::optional<std::int64_t> bmpRowStride(std::int64_t width, int bitsPerPixel)
{
    // The width is capped at int32 so that the product with bitsPerPixel stays small enough for
    // int64.
    if (width < 0 || bitsPerPixel <= 0 || width > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    // Rounds the bits up to whole bytes and then to a multiple of 4. For example, width 3 at 24
    // bits gives (72+7)/8 = 9 bytes, padded to 12.
    const std::int64_t data = (width * bitsPerPixel + 7) / 8;
    const std::int64_t stride = (data + 3) / 4 * 4;
    if (stride > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return stride;
}

std::optional<BmpHeaders> readBmpHeaders(std::span<const std::uint8_t> bytes)
{
    // The 4 extra bytes cover the info header's size field, which is read before the header's full
    // length is known.
    if (bytes.size() < kBmpFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BmpHeaders headers;
    headers.fileSize = readLe32(bytes, 2);
    headers.dataOffset = readLe32(bytes, 10);
    headers.infoSize = readLe32(bytes, kBmpFileHeaderSize);
    // Only the core header's exact size selects the core layout; any other size is read as the
    // longer info header.
    headers.core = headers.infoSize == kBmpCoreHeaderSize;
    if (bytes.size() < kBmpFileHeaderSize + (headers.core ? kBmpCoreHeaderSize : kBmpInfoHeaderSize))
        return std::nullopt;
    const auto info = bytes.subspan(kBmpFileHeaderSize);
    if (headers.core) {
        // The core header stores 16-bit dimensions at different offsets and has no compression,
        // image size or colour fields.
        headers.width = readLe16(info, 4);
        headers.height = readLe16(info, 6);
        headers.bitsPerPixel = readLe16(info, 10);
        return headers;
    }
    headers.width = readLeSigned32(info, 4);
    // Read signed, so a negative height from the file is kept as it is.
    headers.height = readLeSigned32(info, 8);
    headers.bitsPerPixel = readLe16(info, 14);
    headers.compression = readLe32(info, 16);
    headers.imageSize = readLe32(info, 20);
    headers.coloursUsed = readLe32(info, 32);
    return headers;
}

} // namespace platform
