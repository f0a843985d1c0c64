#pragma once
// The arithmetic of the BMP layout that several programs read or write: the
// bytes of a stored row, and the fields of the file and information headers.
// Each program keeps its own rules on what it accepts; these only measure
// and read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

constexpr std::size_t kBmpFileHeaderSize = 14;
// The old (OS/2) information header: 16-bit sizes, 3-byte palette entries.
constexpr std::size_t kBmpCoreHeaderSize = 12;
constexpr std::size_t kBmpInfoHeaderSize = 40;

// Bytes of one stored row: (width x bits + 7) / 8 padded to a multiple of
// 4. Nothing for a negative width, a bit count below 1, or a row beyond
// 2^31 bytes.
std::optional<std::int64_t> bmpRowStride(std::int64_t width, int bitsPerPixel);

// The fields of a BMP's headers as the file states them, unchecked.
struct BmpHeaders {
    std::uint32_t fileSize = 0;    // the whole file, as the file header announces it
    std::uint32_t dataOffset = 0;  // where the rows start
    std::uint32_t infoSize = 0;    // the information header's own size field
    bool core = false;             // a 12-byte core header
    std::int64_t width = 0;
    std::int64_t height = 0;       // negative: rows stored top-down
    int bitsPerPixel = 0;
    // Fields the core header lacks read as 0 for it.
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;   // bytes of the rows; uncompressed rows may say 0
    std::uint32_t coloursUsed = 0;
};

// The headers at the start of bytes. Nothing unless the bytes start with
// "BM" and hold the information header's fields: 12 bytes of a core header,
// else the 40 bytes of the common header (whatever its size field says).
std::optional<BmpHeaders> readBmpHeaders(std::span<const std::uint8_t> bytes);

} // namespace platform
