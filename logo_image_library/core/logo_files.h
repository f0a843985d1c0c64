#pragma once
// The files a conversion leaves: the logo memory image at the output path and,
// beside it, the hex dump of the logo area.
#include <optional>
#include <string>
#include <string_view>

#include "core/logo_area.h"
#include "core/logo_image.h"
#include "platform/result.h"

namespace logo_image_library {

// Creates (or replaces) the file with the whole image: the bytes go to a
// temporary file beside it, which is renamed over it once they all reached
// the disk. Fails with code::OutputOpen when that file cannot be created, and
// with code::OutputWrite when not every byte reached the disk; after a
// failure no cut image is left, and an older file stays as it was.
platform::Status writeLogoFile(const std::string& outputPath, const LogoImage& image);

// The hex dump's path: the output path without the extension of its last
// component, then ".dat". Nothing when that would name the output itself
// (the same name apart from case, or the same existing file): the dump must
// never replace the image.
std::optional<std::string> hexDumpPathFor(std::string_view outputPath);

// Total height lines of the first Stride bytes of each area row, each byte as
// two upper-case hexadecimal digits, every line ending in CR LF.
std::string hexDumpText(const LogoArea& area, const LogoSettings& settings);

// Writes the dump beside the output; a dump that cannot be written is
// skipped without a word (nothing reads it but a person).
void writeHexDump(std::string_view outputPath, const LogoArea& area, const LogoSettings& settings);

} // namespace logo_image_library
