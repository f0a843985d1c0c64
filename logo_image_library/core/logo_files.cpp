/*
 * Writes a conversion's results: the logo image through an atomic whole-file write, then a text
 * hex dump of the area beside it. writeLogoFile turns the stage the write reached into one of two
 * failure codes. hexDumpPathFor derives the dump's name and refuses one that would land on the
 * output itself. hexDumpText renders the rows, and writeHexDump stores that text.
 */
#include "core/logo_files.h"

#include <algorithm>
#include <filesystem>

#include "core/convert_codes.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"

namespace logo_image_library {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The case folding covers only ASCII A to Z; all other bytes compare as they are.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

platform::Status writeLogoFile(const std::string& outputPath, const LogoImage& image)
{
    platform::AtomicWriteStage stage = platform::AtomicWriteStage::Create;
    auto written = platform::writeFileAtomically(
        outputPath, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), stage);
    if (written)
        return platform::success();
    // The writer leaves in stage how far it got. A failure still at Create reports as the open
    // failure (21); any later failure reports as the write failure (24).
    if (stage == platform::AtomicWriteStage::Create)
        return convertError(code::OutputOpen, text::OutputOpen);
    return convertError(code::OutputWrite, text::OutputWrite);
}

std::optional<std::string> hexDumpPathFor(std::string_view outputPath)
{
    std::string dumpPath = platform::dos_path::withoutExtension(outputPath) + ".dat";
    // The dump always ends in .dat, so an output named, for example, PIC_DATA.DAT would otherwise
    // be overwritten by its own dump.
    if (equalIgnoringCase(dumpPath, outputPath))
        return std::nullopt;
    std::error_code error;
    // This also catches another name for the same file, such as a link. On an error, such as a
    // dump that does not exist yet, the call returns false and the dump goes ahead.
    if (std::filesystem::equivalent(dumpPath, outputPath, error))
        return std::nullopt;
    return dumpPath;
}

std::string hexDumpText(const LogoArea& area, const LogoSettings& settings)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Both bounds are clipped to the area, so settings beyond 300 rows or 100 bytes per row cannot
    // read past it.
    std::size_t rows = std::min<std::size_t>(settings.totalHeight, LogoAreaRows);
    std::size_t bytes = std::min<std::size_t>(settings.stride, LogoAreaRowBytes);
    std::string text;
    // The reserve covers two hex digits per byte plus a CRLF for each row.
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
    // Nothing reads the dump but a person: a dump that cannot be written is
    // skipped, and the old one (if any) stays whole. The library names it,
    // so what stands at that name (a link, a FIFO) is replaced, never
    // written through.
    (void)platform::writeOwnFileAtomically(*dumpPath, hexDumpText(area, settings), platform::OwnFileAccess::Shared);
}

} // namespace logo_image_library
