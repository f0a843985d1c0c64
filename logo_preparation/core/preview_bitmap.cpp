/*
 * Builds the preview BMP in memory: a 62-byte header with a two-entry palette, then TotalHeight
 * rows. The rows are written from the last work-byte row to the first, since BMP rows run
 * bottom-up. Each row takes rowBytes work bytes, is zero-filled where the work bytes end, is
 * shifted left by the left dummy, and is padded with zeros to the 4-byte stride.
 */
#include "logo_preparation/core/preview_bitmap.h"

#include <algorithm>

#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace logo_preparation {
namespace {

using platform::appendLe16;
using platform::appendLe32;

bool dotAt(std::span<const std::uint8_t> row, std::size_t dot)
{
    // Most significant bit first: dot 0 is 0x80 of byte 0 and dot 9 is 0x40 of byte 1; a dot past
    // the row reads as white.
    return dot / 8 < row.size() && (row[dot / 8] & (0x80 >> (dot % 8))) != 0;
}

std::size_t paddedRowBytes(std::size_t rowBytes)
{
    // Example: 100 dots take 13 bytes and are padded to a stride of 16; a stride that cannot be
    // computed gives 0.
    return static_cast<std::size_t>(platform::bmpRowStride(static_cast<std::int64_t>(rowBytes) * 8, 1).value_or(0));
}

} // namespace

void dropLeftDummyBits(std::span<std::uint8_t> row, int leftDummy)
{
    if (leftDummy <= 0)
        return;
    // Reads go to a copy because the row is rewritten in place while dots are still being taken
    // from it.
    const std::vector<std::uint8_t> source(row.begin(), row.end());
    const std::size_t shift = static_cast<std::size_t>(leftDummy);
    for (std::size_t dot = 0; dot < row.size() * 8; ++dot) {
        std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (dot % 8));
        // Example: with a left dummy of 3, output dot 0 takes source dot 3, and the last 3 dots of
        // the row turn white.
        if (dot + shift < source.size() * 8 && dotAt(source, dot + shift))
            row[dot / 8] |= mask;
        else
            row[dot / 8] &= static_cast<std::uint8_t>(~mask);
    }
}

std::vector<std::uint8_t> buildPreviewBitmap(std::span<const std::uint8_t> workBytes, const LogoGeometry& geometry,
                                             int leftDummy)
{
    // Negative widths or heights, possible after the signed reading, are clamped to 0 instead of
    // becoming huge sizes.
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(geometry.rowBytes(), 0));
    const std::size_t padded = paddedRowBytes(rowBytes);
    const std::size_t rows = static_cast<std::size_t>(std::max(geometry.totalHeight, 0));
    // Example: 50 rows with a stride of 16 give 62 + 800 = 862 bytes.
    const std::uint32_t fileSize = static_cast<std::uint32_t>(PreviewHeaderSize + rows * padded);

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');                                               // magic
    out.push_back('M');
    appendLe32(out, fileSize);                                        // file size
    appendLe32(out, 0);                                               // reserved
    appendLe32(out, PreviewHeaderSize);                               // data offset
    appendLe32(out, 40);                                              // info header size
    appendLe32(out, static_cast<std::uint32_t>(geometry.totalWidth)); // width
    appendLe32(out, static_cast<std::uint32_t>(rows));                // height (bottom-up)
    appendLe16(out, 1);                                               // planes
    appendLe16(out, 1);                                               // bits per pixel
    out.insert(out.end(), 24, 0);                                     // compression .. colours important
    appendLe32(out, 0x00FFFFFF);                                      // palette 0: white
    appendLe32(out, 0x00000000);                                      // palette 1: black

    std::vector<std::uint8_t> row(rowBytes);
    // Counts from rows-1 down to 0 without an unsigned wrap, so the last work row is written
    // first.
    for (std::size_t outputRow = rows; outputRow-- > 0;) {
        std::fill(row.begin(), row.end(), 0);
        const std::size_t offset = outputRow * rowBytes;
        // A row whose offset lies past the work bytes stays zero, which is white.
        if (offset < workBytes.size()) {
            auto available = workBytes.subspan(offset, std::min(rowBytes, workBytes.size() - offset));
            std::copy(available.begin(), available.end(), row.begin());
        }
        dropLeftDummyBits(row, leftDummy);
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), padded - rowBytes, 0);
    }
    return out;
}

} // namespace logo_preparation
