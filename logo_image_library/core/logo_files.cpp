#include "core/logo_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/convert_codes.h"
#include "platform/dos_path.h"

namespace sarvix {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

platform::Status writeLogoFile(const std::string& outputPath, const LogoImage& image)
{
    // A buffer larger than the image keeps it whole until the close (the C
    // library writes a request of a whole buffer's size directly): a device
    // that refuses the bytes (a full disk) then reports it at the close, which
    // must count as a failed write.
    std::vector<char> buffer(2 * LogoImageSize);
    std::FILE* file = std::fopen(outputPath.c_str(), "wb");
    if (file == nullptr)
        return convertError(code::OutputOpen, text::OutputOpen);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return convertError(code::OutputWrite, text::OutputWrite);
    return platform::success();
}

std::optional<std::string> hexDumpPathFor(std::string_view outputPath)
{
    std::string dumpPath = platform::dos_path::withoutExtension(outputPath) + ".dat";
    if (equalIgnoringCase(dumpPath, outputPath))
        return std::nullopt;
    std::error_code error;
    if (std::filesystem::equivalent(dumpPath, outputPath, error))
        return std::nullopt;
    return dumpPath;
}

std::string hexDumpText(const LogoArea& area, const LogoSettings& settings)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::size_t rows = std::min<std::size_t>(settings.totalHeight, LogoAreaRows);
    std::size_t bytes = std::min<std::size_t>(settings.stride, LogoAreaRowBytes);
    std::string text;
    text.reserve(rows * (2 * bytes + 2));
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::uint8_t byte : area.row(r).first(bytes)) {
            text += Digits[byte >> 4];
            text += Digits[byte & 0xF];
        }
        text += "\r\n";
    }
    return text;
}

void writeHexDump(std::string_view outputPath, const LogoArea& area, const LogoSettings& settings)
{
    auto dumpPath = hexDumpPathFor(outputPath);
    if (!dumpPath)
        return;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(dumpPath->c_str(), "wb"));
    if (!file)
        return;
    std::string text = hexDumpText(area, settings);
    std::fwrite(text.data(), 1, text.size(), file.get());
}

} // namespace sarvix
