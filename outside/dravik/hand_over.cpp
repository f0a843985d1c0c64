#include "hand_over.h"

#include <algorithm>

namespace dravik {
namespace {

constexpr std::size_t Pages = 3;
constexpr std::size_t RecordsPerPage = 60;
constexpr std::size_t RecordSize = 68;

bool isEndRecord(std::span<const std::uint8_t> record)
{
    return record[0] == 0x00 && record[1] == 0x00 && record[2] == 0xFF && record[3] == 0xB4 &&
           std::all_of(record.begin() + 4, record.end(), [](std::uint8_t byte) { return byte == 0; });
}

} // namespace

HandOverCheck checkHandOver(std::span<const std::uint8_t> image)
{
    HandOverCheck check;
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
            check.pages = static_cast<int>(page) + 1;
        }
    }
    if (endRecords != 1) {
        check.reason = "holds " + std::to_string(endRecords) + " end records, not one";
        check.pages = 0;
        return check;
    }
    check.ok = true;
    return check;
}

} // namespace dravik
