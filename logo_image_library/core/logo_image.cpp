/*
 * Lays the logo area's output rows into the memory image. ImageBytes streams the rows as one run
 * of bytes, and buildLogoImage cuts that run into addressed records placed by recordOffset, after
 * an optional info record and before one end record. imageByteCount and imageRecordCount give the
 * sizes that checkLogoSettings compares with the image's capacity.
 */
#include "core/logo_image.h"

#include <algorithm>

namespace logo_image_library {
namespace {

using logo_memory_image::EndRecordHead;

// Where record slot k begins: each page holds 60 records and a 16-byte tail.
std::size_t recordOffset(std::size_t slot)
{
    // Slot 61, for example, is record 1 of page 1: 4096 + 68 = 4164.
    return slot / RecordsPerPage * LogoPageSize + slot % RecordsPerPage * RecordSize;
}

// The area's output rows, top to bottom, RowBytes bytes each, joined.
class ImageBytes {
public:
    ImageBytes(const LogoArea& area, const LogoSettings& settings)
        : m_area(area), m_rowBytes(std::min<std::size_t>(settings.rowBytes, LogoAreaRowBytes)),
          m_rows(std::min<std::size_t>(settings.totalHeight, LogoAreaRows))
    {
    }
    // A zero row width counts as done at once; otherwise take would copy zero bytes forever
    // without moving on.
    bool done() const { return m_row >= m_rows || m_rowBytes == 0; }
    // Copies up to out's size; returns the count.
    std::size_t take(std::uint8_t* out, std::size_t size)
    {
        std::size_t taken = 0;
        while (taken < size && !done()) {
            // A record may end inside a row, and the next take resumes at m_column: with 36-byte
            // rows, a 64-byte take copies all of row 0 and 28 bytes of row 1.
            std::size_t count = std::min(size - taken, m_rowBytes - m_column);
            auto row = m_area.row(m_row);
            std::copy_n(row.begin() + static_cast<std::ptrdiff_t>(m_column), count, out + taken);
            taken += count;
            m_column += count;
            if (m_column == m_rowBytes) {
                m_column = 0;
                ++m_row;
            }
        }
        return taken;
    }

private:
    const LogoArea& m_area;
    std::size_t m_rowBytes;
    std::size_t m_rows;
    std::size_t m_row = 0;
    std::size_t m_column = 0;
};

} // namespace

std::size_t imageByteCount(const LogoSettings& settings)
{
    // Widened before multiplying so two 16-bit values cannot overflow int; the defaults give 130 ×
    // 36 = 4680 bytes.
    return std::size_t{settings.totalHeight} * settings.rowBytes;
}

std::size_t imageRecordCount(const LogoSettings& settings)
{
    // Rounded up: 4680 bytes need 74 data records, the last holding 8 bytes, so 75 records in all,
    // or 76 with an info record.
    std::size_t dataRecords = (imageByteCount(settings) + RecordDataSize - 1) / RecordDataSize;
    return (settings.info.count > 0 ? 1 : 0) + dataRecords + 1;
}

void buildLogoImage(const LogoArea& area, const LogoSettings& settings, LogoImage& image)
{
    // Zeroing first leaves the page tails, the unused slots and a short record's unfilled data as
    // zeros.
    image.fill(0);
    std::size_t slot = 0;
    if (settings.info.count > 0)
        std::copy(settings.info.bytes.begin(), settings.info.bytes.end(), image.begin() + recordOffset(slot++));
    ImageBytes bytes(area, settings);
    // Each record's address is 64 above the last (E800, E840, ...); address is 32-bit, so only its
    // low 16 bits reach a record.
    auto address = static_cast<std::uint32_t>(settings.startAddress);
    const auto page = static_cast<std::uint8_t>(settings.startPage & 0xFF);
    for (; !bytes.done() && slot < LogoImageRecordCapacity; ++slot) {
        std::uint8_t* record = image.data() + recordOffset(slot);
        record[0] = static_cast<std::uint8_t>(address >> 8 & 0xFF);
        record[1] = static_cast<std::uint8_t>(address & 0xFF);
        record[2] = page;
        record[3] = static_cast<std::uint8_t>(bytes.take(record + 4, RecordDataSize));
        address += RecordDataSize;
    }
    // The end record is left out when the data records fill every slot.
    if (slot < LogoImageRecordCapacity)
        std::copy(std::begin(EndRecordHead), std::end(EndRecordHead), image.begin() + recordOffset(slot));
}

} // namespace logo_image_library
