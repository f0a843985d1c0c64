/*
 * Checks a hand-over image by its size and by scanning every record slot of every page for end
 * records. An image is accepted only when exactly one end record is found, and the pages in use
 * run up to the page holding it.
 */
#include "hand_over.h"

#include <algorithm>

namespace dravik {
namespace {

using logo_memory_image::Pages;
using logo_memory_image::RecordHeadSize;
using logo_memory_image::RecordSize;
using logo_memory_image::RecordsPerPage;

// The slot's head bytes must equal EndRecordHead and all the remaining bytes must be zero.
bool isEndRecord(std::span<const std::uint8_t> record)
{
    const auto& head = logo_memory_image::EndRecordHead;
    return std::equal(head, head + RecordHeadSize, record.begin()) &&
           std::all_of(record.begin() + RecordHeadSize, record.end(), [](std::uint8_t byte) { return byte == 0; });
}

} // namespace

HandOverCheck checkHandOver(std::span<const std::uint8_t> image)
{
    HandOverCheck check;
    // The size is checked first, so every subspan below stays inside the image.
    if (image.size() != ImageSize) {
        check.reason = "holds " + std::to_string(image.size()) + " bytes, not " + std::to_string(ImageSize);
        return check;
    }
    int endRecords = 0;
    for (std::size_t page = 0; page < Pages; ++page) {
        for (std::size_t slot = 0; slot < RecordsPerPage; ++slot) {
            if (!isEndRecord(image.subspan(page * PageSize + slot * RecordSize, RecordSize)))
                continue;
            ++endRecords;
            // This is set from the page index: an end record on page index 1 gives 2 pages.
            check.pages = static_cast<int>(page) + 1;
        }
    }
    // No end record, or more than one, is refused, and pages goes back to 0.
    if (endRecords != 1) {
        check.reason = "holds " + std::to_string(endRecords) + " end records, not one";
        check.pages = 0;
        return check;
    }
    check.ok = true;
    return check;
}

} // namespace dravik
