/*
 * Reads BMP files into the module state. readFileBytes takes at most a given number of bytes from
 * a regular file. ReadBmpHeader reads only the headers and LoadBmp the whole file; both record
 * width, height and bit count in the state, and LoadBmp then hands the bytes to decodeBmp, which
 * checks depth and sizes before it writes the palette and pixels into qj.pixels. bmpHoldsAllRows
 * is a separate test that reads compression, header kind, colours used and the data offset to
 * decide whether a byte string holds every row its headers announce.
 */
#include "composer/core/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/bmp_layout.h"
#include "platform/little_endian.h"
#include "platform/regular_file.h"

namespace composer {
namespace {

// 1, 4 and 8 bits give 2, 16 and 256 palette entries; 24-bit pixels carry their own colour.
int paletteEntries(int bitsPerPixel) { return bitsPerPixel == 24 ? 0 : 1 << bitsPerPixel; }

bool isLoadableDepth(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

// The colour of pixel x of a stored row.
Colour pixelOf(const std::uint8_t* row, int x, int bitsPerPixel, const std::array<Rgb, 256>& palette)
{
    std::uint8_t index = 0;
    switch (bitsPerPixel) {
    // Most significant bit first: x = 10 reads byte 1, shifted right by 5.
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    // The high nibble holds the even pixel: x = 3 reads the low nibble of byte 1.
    case 4: index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F; break;
    case 8: index = row[x]; break;
    // 24-bit pixels are stored blue, green, red.
    default: return colourOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    const Rgb& entry = palette[index];
    return colourOf(entry.red, entry.green, entry.blue);
}

// A format fault carries EINVAL and no system error.
platform::Error formatError(std::string message) { return platform::Error{EINVAL, std::move(message), 0}; }

} // namespace

bool bmpHoldsAllRows(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint32_t kUncompressed = 0;
    constexpr std::uint32_t kBitFields = 3;
    const auto headers = platform::readBmpHeaders(bytes);
    if (!headers)
        return false;
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::int64_t infoSize = headers->infoSize;
    // An info header (not a core one) must be at least 40 bytes, and the file must hold the file
    // header and the whole info header.
    if ((!headers->core && infoSize < kBmpInfoHeaderSize) || size < kBmpFileHeaderSize + infoSize)
        return false;
    const int bits = headers->bitsPerPixel;
    const std::int64_t height = headers->height;
    if (headers->compression != kUncompressed && headers->compression != kBitFields)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const auto stride = platform::bmpRowStride(headers->width, bits);
    if (!stride || headers->width == 0 || height == 0)
        return false;

    std::int64_t tables = 0;  // palette, or the colour masks after a 40-byte header
    if (bits <= 8) {
        const std::uint32_t entries = 1u << bits;
        const std::uint32_t used = headers->coloursUsed;
        // A colour count between 1 and entries - 1 shortens the palette, otherwise it is full;
        // core entries take 3 bytes, others 4. With 8 bits and 16 colours used under an info
        // header the palette is 64 bytes.
        tables = (used > 0 && used < entries ? used : entries) * (headers->core ? 3 : 4);
    } else if (headers->compression == kBitFields && infoSize == kBmpInfoHeaderSize) {
        // With bit fields and a plain 40-byte header, three 4-byte masks follow the header.
        tables = 12;
    }
    // Rows start at the stated offset, but never inside the headers or tables.
    const std::int64_t rowsStart = std::max<std::int64_t>(headers->dataOffset, kBmpFileHeaderSize + infoSize + tables);
    // A negative height marks a top-down bitmap; its row count is the absolute value.
    return rowsStart + *stride * (height < 0 ? -height : height) <= size;
}

BmpHeader parseBmpHeader(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, kBmpHeadersSize> headers{};
    // A short input leaves the rest zero, so it reads as width, height and bit count 0.
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), headers.size()), headers.begin());
    const auto info = std::span<const std::uint8_t>(headers).subspan(kBmpFileHeaderSize);
    BmpHeader header;
    header.width = platform::readLeSigned32(info, 4);
    header.height = platform::readLeSigned32(info, 8);
    header.bitCount = static_cast<std::int16_t>(platform::readLe16(info, 14));
    return header;
}

platform::Result<LoadOutcome> decodeBmp(std::span<const std::uint8_t> bytes, PixelBuffers& pixels)
{
    const BmpHeader header = parseBmpHeader(bytes);
    const int bits = header.bitCount;
    if (!isLoadableDepth(bits))
        return LoadOutcome::OtherDepth;

    // Every size is checked against the data before anything is changed.
    const std::int64_t columns = std::max<std::int32_t>(header.width, 0);
    // A negative width or height (top-down) counts as zero, so no pixel is written.
    const std::int64_t rows = std::max<std::int32_t>(header.height, 0);
    const auto stride = platform::bmpRowStride(columns, bits);
    if (!stride)
        return formatError("bitmap rows too long");
    const std::int64_t paletteStart = kBmpHeadersSize;
    // Here the rows are taken to follow the headers and a full 4-byte palette; the data offset and
    // colours used are not read.
    const std::int64_t rowsStart = paletteStart + std::int64_t(paletteEntries(bits)) * 4;
    if (std::int64_t(bytes.size()) < rowsStart + *stride * rows)
        return formatError("bitmap shorter than its header says");

    for (int i = 0; i < paletteEntries(bits); ++i) {
        const std::uint8_t* entry = bytes.data() + paletteStart + 4 * i;
        pixels.Palette[i] = Rgb{entry[2], entry[1], entry[0]};
    }
    // Rows and columns beyond the buffer are never visited: rows of zero
    // width take no bytes, so a header may claim a billion of them.
    const int storedColumns = static_cast<int>(std::min<std::int64_t>(columns, PixelBuffers::kWidth));
    // Rows are stored bottom-up: stored row r lands at y = rows - 1 - r, and only the top kHeight
    // rows of the picture are visited. With rows = kHeight + 5, r runs from 5 (y = kHeight - 1) to
    // rows - 1 (y = 0).
    for (std::int64_t r = std::max<std::int64_t>(0, rows - PixelBuffers::kHeight); r < rows; ++r) {
        const std::int64_t y = rows - 1 - r;
        const std::uint8_t* row = bytes.data() + rowsStart + r * *stride;
        for (int x = 0; x < storedColumns; ++x)
            pixels.PutPixel(x, static_cast<int>(y), pixelOf(row, x, bits, pixels.Palette));
    }
    return LoadOutcome::Loaded;
}

platform::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::size_t limit)
{
    // A FIFO or a device named like a picture or the counter must not hold
    // up the window or read without end.
    auto opened = platform::RegularFile::open(file);
    if (!opened)
        return opened.error();
    auto content = opened->readFirst(limit);
    if (!content)
        return platform::Error{content.error().code, "cannot read " + file.string() + ": " + content.error().message,
                               content.error().systemError};
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

platform::Result<BmpHeader> ReadBmpHeader(QjState& qj, const std::filesystem::path& file)
{
    // Only the headers are read; a shorter file reads as zeros past its end.
    auto bytes = readFileBytes(file, kBmpHeadersSize);
    if (!bytes)
        return bytes.error();
    const BmpHeader header = parseBmpHeader(*bytes);
    qj.BmpWidth = header.width;
    qj.BmpHeight = header.height;
    qj.BmpBitCount = header.bitCount;
    return header;
}

platform::Result<LoadOutcome> LoadBmp(QjState& qj, const std::filesystem::path& file)
{
    auto bytes = readFileBytes(file, kLargestBmpFile);
    if (!bytes)
        return bytes.error();
    const BmpHeader header = parseBmpHeader(*bytes);
    // The header values reach the state even when decoding then fails.
    qj.BmpWidth = header.width;
    qj.BmpHeight = header.height;
    qj.BmpBitCount = header.bitCount;
    return decodeBmp(*bytes, qj.pixels);
}

} // namespace composer
