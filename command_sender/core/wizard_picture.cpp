#include "command_sender/core/wizard_picture.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "command_sender/core/numbers.h"

namespace parvane {
namespace {

constexpr std::size_t BitmapHeadersSize = 54; // file header 14, information header 40

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

platform::Status checkPictureWhole(std::span<const std::uint8_t> bytes, std::uintmax_t fileSize)
{
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return platform::success();
    if (bytes.size() < BitmapHeadersSize)
        return runtimeError("The bitmap's headers are cut short.");
    // Fields at their offsets: the file size at 2, the data offset at 10, the
    // data size at 34 (0 for uncompressed rows, which the file size covers).
    const std::uint64_t announced = le32(bytes, 2);
    const std::uint64_t dataEnd = std::uint64_t{le32(bytes, 10)} + le32(bytes, 34);
    const std::uint64_t needed = std::max(announced, dataEnd);
    if (fileSize < needed)
        return runtimeError("The bitmap holds " + std::to_string(fileSize) + " of its " + std::to_string(needed) +
                            " bytes.");
    return platform::success();
}

platform::Status checkPictureFileWhole(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in)
        return runtimeError("The picture " + file.string() + " cannot be read.");
    std::vector<std::uint8_t> head(BitmapHeadersSize);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return checkPictureWhole(head, size);
}

} // namespace parvane
