#include "logo_preparation/core/memory_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/atomic_file.h"

namespace logo_preparation {

std::vector<std::uint8_t> extractImageBytes(std::span<const std::uint8_t> image, bool infoRecordFirst,
                                            std::size_t dataByteCount)
{
    using namespace memory_image;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(dataByteCount, FileSize));
    std::size_t at = infoRecordFirst ? RecordSize : 0;
    std::size_t recordsOnPage = infoRecordFirst ? 1 : 0;
    while (bytes.size() < dataByteCount) {
        if (recordsOnPage == RecordsPerPage) {
            if (image.size() - std::min(at, image.size()) < PageTailSize)
                break;
            at += PageTailSize;
            recordsOnPage = 0;
            continue;
        }
        if (image.size() - std::min(at, image.size()) < RecordSize)
            break;
        std::size_t take = std::min(RecordDataSize, dataByteCount - bytes.size());
        auto data = image.subspan(at + RecordHeadSize, take);
        bytes.insert(bytes.end(), data.begin(), data.end());
        at += RecordSize;
        ++recordsOnPage;
    }
    return bytes;
}

platform::Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return platform::systemError("cannot open " + file.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return platform::systemError("cannot read " + file.string());
    return bytes;
}

platform::Status writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    return platform::writeFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace logo_preparation
