#pragma once
// Reading the logo memory image that the library writes ("Image.cnv"):
// 13,312 bytes of up to three 4096-byte pages, each 60 records of 68 bytes
// (a 4-byte head and 64 image bytes) and a 16-byte tail; an optional
// information record opens the first page.
//
// The extraction copies the records' image bytes, without heads and page
// tails, into the work bytes from which the preview is drawn ("Image.wrk").
// Record heads are not looked at: end and zero records give zeros when more
// bytes are asked for than the image data holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "logo_memory_image.h"
#include "platform/result.h"

namespace logo_preparation {

namespace memory_image = ::logo_memory_image;

// The first dataByteCount image bytes of image; fewer when the image ends
// first (a short record or page tail ends the extraction).
std::vector<std::uint8_t> extractImageBytes(std::span<const std::uint8_t> image, bool infoRecordFirst,
                                            std::size_t dataByteCount);

// The bytes of a memory image file: at most a whole image (memory_image::
// FileSize bytes), from a regular file only; anything else (a FIFO, a
// device, a folder) is an error, found without waiting.
platform::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file);

// Writes bytes as the whole content of one of the program's work files
// ("Image.wrk", "xch_work.bmp"), replacing whatever stands at its name (a
// link or a FIFO included) instead of writing through it.
platform::Status writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace logo_preparation
