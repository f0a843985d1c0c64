#include "command_sender/core/wizard_picture.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

#include "command_sender/core/numbers.h"
#include "platform/bmp_layout.h"
#include "platform/regular_file.h"

namespace command_sender {
namespace {

constexpr std::size_t BitmapHeadersSize = platform::kBmpFileHeaderSize + platform::kBmpInfoHeaderSize;

} // namespace

platform::Status checkPictureWhole(std::span<const std::uint8_t> bytes, std::uintmax_t fileSize)
{
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return platform::success();
    const auto headers = platform::readBmpHeaders(bytes);
    if (!headers)
        return runtimeError("The bitmap's headers are cut short.");
    // The file size the file header announces, and the data's end: its
    // offset and its size (0 for uncompressed rows, which the file size
    // covers; a core header has no size field).
    const std::uint64_t dataEnd = std::uint64_t{headers->dataOffset} + headers->imageSize;
    const std::uint64_t needed = std::max<std::uint64_t>(headers->fileSize, dataEnd);
    if (fileSize < needed)
        return runtimeError("The bitmap holds " + std::to_string(fileSize) + " of its " + std::to_string(needed) +
                            " bytes.");
    return platform::success();
}

platform::Status checkPictureFileWhole(const std::filesystem::path& file)
{
    // Opened without waiting: a FIFO named as the picture must not hang the wizard.
    auto opened = platform::RegularFile::open(file);
    struct stat status {};
    if (!opened || ::fstat(opened->descriptor(), &status) != 0)
        return runtimeError("The picture " + file.string() + " cannot be read.");
    auto head = opened->readFirst(BitmapHeadersSize);
    if (!head)
        return runtimeError("The picture " + file.string() + " cannot be read.");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head->data());
    return checkPictureWhole(std::span<const std::uint8_t>(bytes, head->size()), static_cast<std::uintmax_t>(status.st_size));
}

} // namespace command_sender
