#include "logo_preparation/core/preview_bitmap.h"

#include <algorithm>

namespace glimmet {
namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool dotAt(std::span<const std::uint8_t> row, std::size_t dot)
{
    return dot / 8 < row.size() && (row[dot / 8] & (0x80 >> (dot % 8))) != 0;
}

std::size_t paddedRowBytes(std::size_t rowBytes)
{
    return (rowBytes + 3) / 4 * 4;
}

} // namespace

void dropLeftDummyBits(std::span<std::uint8_t> row, int leftDummy)
{
    if (leftDummy <= 0)
        return;
    const std::vector<std::uint8_t> source(row.begin(), row.end());
    const std::size_t shift = static_cast<std::size_t>(leftDummy);
    for (std::size_t dot = 0; dot < row.size() * 8; ++dot) {
        std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (dot % 8));
        if (dot + shift < source.size() * 8 && dotAt(source, dot + shift))
            row[dot / 8] |= mask;
        else
            row[dot / 8] &= static_cast<std::uint8_t>(~mask);
    }
}

std::vector<std::uint8_t> buildPreviewBitmap(std::span<const std::uint8_t> workBytes, const LogoGeometry& geometry,
                                             int leftDummy)
{
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(geometry.rowBytes(), 0));
    const std::size_t padded = paddedRowBytes(rowBytes);
    const std::size_t rows = static_cast<std::size_t>(std::max(geometry.dataHeight, 0));
    const std::uint32_t fileSize = static_cast<std::uint32_t>(PreviewHeaderSize + rows * padded);

    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');                                                     // magic
    out.push_back('M');
    putLittleEndian(out, fileSize, 4);                                      // file size
    putLittleEndian(out, 0, 4);                                             // reserved
    putLittleEndian(out, PreviewHeaderSize, 4);                             // data offset
    putLittleEndian(out, 40, 4);                                            // info header size
    putLittleEndian(out, static_cast<std::uint32_t>(geometry.totalWidth), 4); // width
    putLittleEndian(out, static_cast<std::uint32_t>(rows), 4);              // height (bottom-up)
    putLittleEndian(out, 1, 2);                                             // planes
    putLittleEndian(out, 1, 2);                                             // bits per pixel
    out.insert(out.end(), 24, 0);                                           // compression .. colours important
    putLittleEndian(out, 0x00FFFFFF, 4);                                    // palette 0: white
    putLittleEndian(out, 0x00000000, 4);                                    // palette 1: black

    std::vector<std::uint8_t> row(rowBytes);
    for (std::size_t r = 1; r <= rows; ++r) {
        std::fill(row.begin(), row.end(), 0);
        const long long outputRow = static_cast<long long>(geometry.totalHeight) - static_cast<long long>(r);
        if (outputRow >= 0) {
            const std::size_t offset = static_cast<std::size_t>(outputRow) * rowBytes;
            if (offset < workBytes.size()) {
                auto available = workBytes.subspan(offset, std::min(rowBytes, workBytes.size() - offset));
                std::copy(available.begin(), available.end(), row.begin());
            }
        }
        dropLeftDummyBits(row, leftDummy);
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), padded - rowBytes, 0);
    }
    return out;
}

} // namespace glimmet
