#pragma once
// The BMP header probe and the reader that loads a picture of 1, 4, 8 or 24
// bits per pixel into the colour buffer.
//
// The reader follows the composer's own layout, not the whole format: the
// palette (2, 16 or 256 entries) follows the 40-byte information header at
// byte 54 and the rows follow the palette (for 24 bits the information
// header), whatever the header's data offset and colour count say. Rows are
// bottom-up for a positive height; a height of 0 or less reads no rows.
// Pixels beyond the buffer are dropped.
//
// Readers take bytes; the path functions read the file and pass it on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "composer/core/pixel_buffers.h"
#include "composer/core/qj_state.h"
#include "platform/bmp_layout.h"
#include "platform/result.h"

namespace composer {

constexpr int kBmpFileHeaderSize = static_cast<int>(platform::kBmpFileHeaderSize);
constexpr int kBmpInfoHeaderSize = static_cast<int>(platform::kBmpInfoHeaderSize);
constexpr int kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;  // 54

struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
};

// Width, height and bits per pixel from the first 54 bytes; fields beyond
// the end of short data read as zero. Nothing is checked.
BmpHeader parseBmpHeader(std::span<const std::uint8_t> bytes);

// ReadBmpHeader: probes a file and stores the fields in BmpWidth, BmpHeight
// and BmpBitCount. A file that cannot be read is an error and leaves them.
platform::Result<BmpHeader> ReadBmpHeader(QjState& qj, const std::filesystem::path& file);

// Whether BMP data holds its information header, palette and every row its
// header announces, at the data offset its file header gives (top-down
// pictures too). A picture decoder that meets short data may hand back a
// picture with rows it never filled, so this is asked before one sees the
// data. Run-length rows cannot be sized before decoding and are refused.
bool bmpHoldsAllRows(std::span<const std::uint8_t> bytes);

enum class LoadOutcome { Loaded, OtherDepth };

// Loads bytes into the colour buffer and, for 1, 4 and 8 bits, the palette.
// Another depth changes nothing (OtherDepth). Data too short for the palette
// and rows the header announces is an error that changes nothing.
platform::Result<LoadOutcome> decodeBmp(std::span<const std::uint8_t> bytes, PixelBuffers& pixels);

// LoadBmp: the same from a file; a file that cannot be read is an error.
platform::Result<LoadOutcome> LoadBmp(QjState& qj, const std::filesystem::path& file);

// Far beyond the composer's own logo bitmap, which LoadBmp reads back; a
// longer file is read only this far, and its rows then fail to decode.
constexpr std::size_t kLargestBmpFile = 64 * 1024 * 1024;

// The content of a regular file, up to limit bytes; anything else (a FIFO,
// a device, a folder) is an error, found without waiting.
platform::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::size_t limit);

} // namespace composer
