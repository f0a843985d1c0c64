#include "command_sender/core/wizard_picture.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "command_sender/core/numbers.h"
#include "platform/bmp_layout.h"
#include "platform/dos_path.h"
#include "platform/regular_file.h"

namespace command_sender {
namespace {

constexpr std::size_t BitmapHeadersSize = platform::kBmpFileHeaderSize + platform::kBmpInfoHeaderSize;
constexpr std::uint32_t BitmapUncompressed = 0;
constexpr std::uint32_t BitmapBitFields = 3;

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> start)
{
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

// Ends with end, padding of NUL bytes after it allowed (some writers fill
// to a block).
bool endsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> end)
{
    std::size_t size = bytes.size();
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    return size >= end.size() && std::equal(end.begin(), end.end(), bytes.begin() + static_cast<std::ptrdiff_t>(size - end.size()));
}

} // namespace

std::filesystem::path wizardPicturePath(const SysSub& sys, std::string_view imageFileName)
{
    // Joined as text, so that a drive or a leading "\" in the value stays
    // inside the folder instead of replacing it.
    const auto path = platform::dos_path::toNative("imagedat\\" + std::string(imageFileName), sys.programFolder);
    return platform::dos_path::findExisting(path).value_or(path);
}

platform::Status checkPictureWhole(std::span<const std::uint8_t> head, std::uintmax_t fileSize,
                                   std::span<const std::uint8_t> tail)
{
    if (startsWith(head, {0xFF, 0xD8, 0xFF}) && !endsWith(tail, {0xFF, 0xD9}))
        return runtimeError("The JPEG picture is cut short: its end marker is missing.");
    if ((startsWith(head, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(head, {'G', 'I', 'F', '8', '9', 'a'})) &&
        !endsWith(tail, {0x3B}))
        return runtimeError("The GIF picture is cut short: its trailer is missing.");
    if (!startsWith(head, {'B', 'M'}))
        return platform::success();
    const auto headers = platform::readBmpHeaders(head);
    if (!headers)
        return runtimeError("The bitmap's headers are cut short.");
    // The file size the file header announces, and the data's end: its
    // offset and its size, which uncompressed rows may leave 0 (and a core
    // header lacks); the rows' own size counts then.
    std::uint64_t dataSize = headers->imageSize;
    if (dataSize == 0 && (headers->compression == BitmapUncompressed || headers->compression == BitmapBitFields)) {
        const auto stride = platform::bmpRowStride(headers->width, headers->bitsPerPixel);
        if (stride)
            dataSize = static_cast<std::uint64_t>(*stride) *
                       static_cast<std::uint64_t>(headers->height < 0 ? -headers->height : headers->height);
    }
    const std::uint64_t dataEnd = std::uint64_t{headers->dataOffset} + dataSize;
    const std::uint64_t needed = std::max<std::uint64_t>(headers->fileSize, dataEnd);
    if (fileSize < needed)
        return runtimeError("The bitmap holds " + std::to_string(fileSize) + " of its " + std::to_string(needed) +
                            " bytes.");
    return platform::success();
}

platform::Result<std::string> readWholePicture(const std::filesystem::path& file)
{
    // Opened without waiting: a FIFO named as the picture must not hang the
    // wizard; and read with a bound, so a huge file is refused unread.
    auto content = platform::readRegularFile(file, MaxWizardPictureSize);
    if (!content)
        return runtimeError("The picture " + file.string() + " cannot be read: " + content.error().message + ".");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content->data());
    const std::size_t size = content->size();
    const std::size_t headSize = std::min(size, BitmapHeadersSize);
    const std::size_t tailSize = std::min(size, PictureTailSize);
    if (auto whole = checkPictureWhole(std::span<const std::uint8_t>(bytes, headSize), size,
                                       std::span<const std::uint8_t>(bytes + size - tailSize, tailSize));
        !whole)
        return whole.error();
    return content;
}

} // namespace command_sender
