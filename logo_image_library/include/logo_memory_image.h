/*
 * The layout of the logo memory image ("Image.cnv", the hand-over file, a
 * saved ".fd" file), shared by the library that writes it and every program
 * that reads it, so the two can never disagree on a size.
 *
 * 13,312 bytes: up to three pages of 4096 bytes, each 60 records of 68 bytes
 * and a 16-byte zero tail, zeros after the last page in use. A data record is
 * a 4-byte head (address high and low byte, page byte, byte count) and 64
 * image bytes; the optional info record opens the first page without a head;
 * exactly one end record (its head below, then 64 zeros) follows the data.
 */
#ifndef LOGO_MEMORY_IMAGE_H
#define LOGO_MEMORY_IMAGE_H

#include <cstddef>
#include <cstdint>

namespace logo_memory_image {

constexpr std::size_t FileSize = 13312;
constexpr std::size_t PageSize = 4096;
constexpr std::size_t Pages = 3;
constexpr std::size_t RecordsPerPage = 60;
constexpr std::size_t RecordSize = 68;
constexpr std::size_t RecordHeadSize = 4;
constexpr std::size_t RecordDataSize = 64;
constexpr std::size_t PageTailSize = PageSize - RecordsPerPage * RecordSize; // 16 zero bytes
constexpr std::size_t RecordCapacity = RecordsPerPage * Pages;
constexpr std::uint8_t EndRecordHead[RecordHeadSize] = {0x00, 0x00, 0xFF, 0xB4};

static_assert(PageTailSize == 16);
static_assert(Pages * PageSize <= FileSize);

} // namespace logo_memory_image

#endif
