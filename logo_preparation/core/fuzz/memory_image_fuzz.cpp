// Fuzz entry: a memory image of any size and content, with any geometry the
// machine-info file may give, through the extraction and the preview
// bitmap; and the same bytes as a number text through the reading rule.
//
// Input: byte 0 bit 0 = info record first; bytes 1-2, 3-4, 5-6 = total
// width, total height and data height (little endian, folded into the
// accepted ranges); byte 7 = left dummy; the rest is the image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "logo_preparation/core/ini_rule.h"
#include "logo_preparation/core/memory_image.h"
#include "logo_preparation/core/preview_bitmap.h"
#include "platform/little_endian.h"

namespace {

int wordAt(const std::uint8_t* data, std::size_t at)
{
    return platform::readLe16(std::span<const std::uint8_t>(data, at + 2), at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    logo_preparation::parseNumber(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size < 8)
        return 0;
    logo_preparation::LogoGeometry geometry;
    geometry.totalWidth = 1 + wordAt(data, 1) % logo_preparation::MaxTotalWidth;
    geometry.totalHeight = 1 + wordAt(data, 3) % logo_preparation::MaxTotalHeight;
    geometry.dataWidth = geometry.totalWidth;
    geometry.dataHeight = 1 + wordAt(data, 5) % logo_preparation::MaxTotalHeight;
    const std::span<const std::uint8_t> image(data + 8, size - 8);
    auto work = logo_preparation::extractImageBytes(image, (data[0] & 1) != 0,
                                           static_cast<std::size_t>(geometry.dataByteCount()));
    auto bitmap = logo_preparation::buildPreviewBitmap(work, geometry, data[7]);
    return bitmap.size() >= logo_preparation::PreviewHeaderSize ? 0 : 1;
}
