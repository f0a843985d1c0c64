#pragma once
// Fixtures of the logo preparation tests: memory images laid out the way the
// logo image library writes them, byte patterns, and small file writers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "logo_preparation/core/memory_image.h"
#include "testing/file_contents.h"
#include "testing/temp_folder.h"

namespace logo_preparation::testing {

using ecr_testing::TempFolder;

// Bytes that differ from record to record and from page to page, and are
// never all zero, so a misplaced record shows.
inline std::vector<std::uint8_t> patternBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 64 + 1) & 0xFF);
    return bytes;
}

// A 13,312-byte memory image: the optional info record, data records of 64
// image bytes (address from startAddress, growing by 64), one end record,
// zero records up to the end of its page, 16 zero bytes after each page.
inline std::vector<std::uint8_t> buildMemoryImage(std::span<const std::uint8_t> imageBytes,
                                                  std::span<const std::uint8_t> infoBytes = {},
                                                  std::uint16_t startAddress = 0xE800, std::uint8_t pageByte = 0)
{
    using namespace memory_image;
    std::vector<std::uint8_t> image(FileSize, 0);
    std::size_t consumed = 0;
    std::uint16_t address = startAddress;
    bool endWritten = false;
    for (std::size_t page = 0; page < 3 && !endWritten; ++page) {
        for (std::size_t slot = 0; slot < RecordsPerPage; ++slot) {
            std::uint8_t* record = image.data() + page * PageSize + slot * RecordSize;
            if (page == 0 && slot == 0 && !infoBytes.empty()) {
                std::copy(infoBytes.begin(), infoBytes.begin() + std::min<std::size_t>(infoBytes.size(), RecordSize),
                          record);
            } else if (consumed < imageBytes.size()) {
                std::size_t take = std::min(RecordDataSize, imageBytes.size() - consumed);
                record[0] = static_cast<std::uint8_t>(address >> 8);
                record[1] = static_cast<std::uint8_t>(address & 0xFF);
                record[2] = pageByte;
                record[3] = static_cast<std::uint8_t>(take);
                std::copy(imageBytes.begin() + consumed, imageBytes.begin() + consumed + take, record + 4);
                consumed += take;
                address = static_cast<std::uint16_t>(address + 64);
            } else if (!endWritten) {
                record[2] = 0xFF;
                record[3] = 0xB4;
                endWritten = true;
            }
        }
    }
    return image;
}

inline void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file)
{
    const std::string content = ecr_testing::readWholeFile(file);
    return std::vector<std::uint8_t>(content.begin(), content.end());
}

} // namespace logo_preparation::testing
