#pragma once
// The check of a hand-over file: a logo memory image of exactly 13,312
// bytes (up to three pages of 4096 bytes, each 60 records of 68 bytes and a
// 16-byte tail) holding exactly one end record (00 00 FF B4 and 64 zero
// bytes) in one of its record slots.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "logo_memory_image.h"

namespace dravik {

constexpr std::size_t ImageSize = logo_memory_image::FileSize;
constexpr std::size_t PageSize = logo_memory_image::PageSize;

struct HandOverCheck {
    bool ok = false;
    std::string reason;  // why it was refused, for the log
    int pages = 0;       // pages in use: up to the one holding the end record
};

HandOverCheck checkHandOver(std::span<const std::uint8_t> image);

} // namespace dravik
