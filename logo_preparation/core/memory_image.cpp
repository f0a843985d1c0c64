#include "logo_preparation/core/memory_image.h"

#include <algorithm>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace logo_preparation {
namespace {

// The library writes every memory image at its full size, zeros after the
// last page in use included; no extraction reaches past it, so bytes after
// it are never read.
constexpr std::size_t LargestMemoryImage = memory_image::FileSize;

} // namespace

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
    // A FIFO or a device named like the image must not hold up the preview.
    auto opened = platform::RegularFile::open(file);
    if (!opened)
        return opened.error();
    auto content = opened->readFirst(LargestMemoryImage);
    if (!content)
        return platform::systemError("cannot read " + file.string(), content.error().systemError);
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

platform::Status writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    return platform::writeOwnFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        platform::OwnFileAccess::Shared);
}

} // namespace logo_preparation
