#pragma once
// The logo memory image: the output rows of the logo area cut into addressed
// records of 68 bytes, 60 records and 16 zero bytes to a 4096-byte page, at
// most three pages, always written as 13,312 bytes.
//
// Records in order: the info record when the settings have information bytes
// (the 68 bytes as they are, no head), the data records (address high and low
// byte, page byte, count, then up to 64 image bytes), exactly one end record
// (00 00 FF B4 and 64 zeros), and zeros to the end.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/logo_area.h"
#include "core/logo_settings.h"
#include "logo_memory_image.h"

namespace logo_image_library {

constexpr std::size_t LogoImageSize = logo_memory_image::FileSize;
constexpr std::size_t LogoPageSize = logo_memory_image::PageSize;
constexpr std::size_t RecordsPerPage = logo_memory_image::RecordsPerPage;
constexpr std::size_t RecordSize = logo_memory_image::RecordSize;
constexpr std::size_t RecordDataSize = logo_memory_image::RecordDataSize;
constexpr std::size_t LogoImagePages = logo_memory_image::Pages;
constexpr std::size_t LogoImageRecordCapacity = logo_memory_image::RecordCapacity;

using LogoImage = std::array<std::uint8_t, LogoImageSize>;

// Image bytes of the settings: total height rows of RowBytes bytes.
std::size_t imageByteCount(const LogoSettings& settings);

// Records the image needs: info record, data records and the end record.
std::size_t imageRecordCount(const LogoSettings& settings);

// Builds the image of the area. Settings that need more records than three
// pages hold (checkLogoSettings refuses them) lose the records that do not
// fit; nothing is written outside the image.
void buildLogoImage(const LogoArea& area, const LogoSettings& settings, LogoImage& image);

} // namespace logo_image_library
