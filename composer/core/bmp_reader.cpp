#include "composer/core/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>

namespace composer {
namespace {

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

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
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F; break;
    case 8: index = row[x]; break;
    default: return colourOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    const Rgb& entry = palette[index];
    return colourOf(entry.red, entry.green, entry.blue);
}

platform::Error formatError(std::string message) { return platform::Error{EINVAL, std::move(message), 0}; }

} // namespace

std::optional<std::int64_t> bmpRowStride(std::int64_t width, int bitsPerPixel)
{
    if (width < 0 || bitsPerPixel <= 0 || width > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const std::int64_t data = (width * bitsPerPixel + 7) / 8;
    const std::int64_t stride = (data + 3) / 4 * 4;
    if (stride > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return stride;
}

bool bmpHoldsAllRows(std::span<const std::uint8_t> bytes)
{
    constexpr std::int64_t kCoreHeaderSize = 12;  // the old header: 16-bit sizes, 3-byte palette entries
    constexpr std::uint32_t kUncompressed = 0;
    constexpr std::uint32_t kBitFields = 3;
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < kBmpFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::int64_t dataOffset = le32(bytes.data() + 10);
    const std::int64_t infoSize = le32(bytes.data() + kBmpFileHeaderSize);
    const bool core = infoSize == kCoreHeaderSize;
    if ((!core && infoSize < kBmpInfoHeaderSize) || size < kBmpFileHeaderSize + infoSize)
        return false;
    const std::uint8_t* info = bytes.data() + kBmpFileHeaderSize;
    const std::int64_t width = core ? le16(info + 4) : static_cast<std::int32_t>(le32(info + 4));
    const std::int64_t height = core ? le16(info + 6) : static_cast<std::int32_t>(le32(info + 8));
    const int bits = le16(info + (core ? 10 : 14));
    const std::uint32_t compression = core ? kUncompressed : le32(info + 16);
    const std::uint32_t coloursUsed = core ? 0 : le32(info + 32);
    if (compression != kUncompressed && compression != kBitFields)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const auto stride = bmpRowStride(width, bits);
    if (!stride || width == 0 || height == 0)
        return false;

    std::int64_t tables = 0;  // palette, or the colour masks after a 40-byte header
    if (bits <= 8) {
        const std::uint32_t entries = 1u << bits;
        tables = (coloursUsed > 0 && coloursUsed < entries ? coloursUsed : entries) * (core ? 3 : 4);
    } else if (compression == kBitFields && infoSize == kBmpInfoHeaderSize) {
        tables = 12;
    }
    const std::int64_t rowsStart = std::max(dataOffset, kBmpFileHeaderSize + infoSize + tables);
    return rowsStart + *stride * (height < 0 ? -height : height) <= size;
}

BmpHeader readBmpHeader(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, kBmpHeadersSize> headers{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), headers.size()), headers.begin());
    const std::uint8_t* info = headers.data() + kBmpFileHeaderSize;
    BmpHeader header;
    header.width = static_cast<std::int32_t>(le32(info + 4));
    header.height = static_cast<std::int32_t>(le32(info + 8));
    header.bitCount = static_cast<std::int16_t>(le16(info + 14));
    return header;
}

platform::Result<LoadOutcome> loadBmp(std::span<const std::uint8_t> bytes, PixelBuffers& pixels)
{
    const BmpHeader header = readBmpHeader(bytes);
    const int bits = header.bitCount;
    if (!isLoadableDepth(bits))
        return LoadOutcome::OtherDepth;

    // Every size is checked against the data before anything is changed.
    const std::int64_t columns = std::max<std::int32_t>(header.width, 0);
    const std::int64_t rows = std::max<std::int32_t>(header.height, 0);
    const auto stride = bmpRowStride(columns, bits);
    if (!stride)
        return formatError("bitmap rows too long");
    const std::int64_t paletteStart = kBmpHeadersSize;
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
    // Without waiting and only a regular file: a FIFO or a device named like
    // a picture or the counter must not hold up the window or read without end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return platform::systemError("cannot open " + file.string());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return platform::Error{EINVAL, file.string() + " is not a regular file", 0};
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (bytes.size() < limit) {
        const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            return platform::systemError("cannot read " + file.string(), error);
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    return bytes;
}

platform::Result<BmpHeader> ReadBmpHeader(QjState& qj, const std::filesystem::path& file)
{
    auto bytes = readFileBytes(file, kBmpHeadersSize);
    if (!bytes)
        return bytes.error();
    const BmpHeader header = readBmpHeader(*bytes);
    qj.BmpWidth = header.width;
    qj.BmpHeight = header.height;
    qj.BmpBitCount = header.bitCount;
    return header;
}

platform::Result<LoadOutcome> LoadBmp(QjState& qj, const std::filesystem::path& file)
{
    auto bytes = readFileBytes(file);
    if (!bytes)
        return bytes.error();
    const BmpHeader header = readBmpHeader(*bytes);
    qj.BmpWidth = header.width;
    qj.BmpHeight = header.height;
    qj.BmpBitCount = header.bitCount;
    return loadBmp(*bytes, qj.pixels);
}

} // namespace composer
