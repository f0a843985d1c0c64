#pragma once
// The conversion settings of one register model and logo, read from its
// machine-info file, and the limits within which the rest of the library can
// use them.
//
// A missing file, section or key, or a value that is no number, gives the
// default or what the number reading makes of the text. A file that cannot
// be read (not a regular file, far too large) is an error of its own.
// Whether the values fit the logo area, the memory image and the duty
// division is a separate check (checkLogoSettings), made before anything is
// read or written with them.
#include <cstdint>
#include <filesystem>

#include "core/setting_numbers.h"
#include "platform/result.h"

namespace logo_image_library {

// Output rows and bytes per output row of the logo area.
constexpr std::size_t LogoAreaRows = 300;
constexpr std::size_t LogoAreaRowBytes = 100;

struct LogoSettings {
    std::int32_t startPage = 0;          // only the low byte is written
    std::int32_t startAddress = 0xE800;  // only the low 16 bits are written
    std::uint16_t totalSize = 4680;      // read and not used
    std::uint16_t totalWidth = 288;      // dots of one output row; kept only to check the left dummy
    std::uint16_t rowBytes = 36;         // bytes of one output row
    std::uint16_t totalHeight = 130;     // output rows
    std::uint16_t dataWidth = 288;       // picture width in dots
    std::uint16_t dataHeight = 130;      // picture rows; also the duty divisor
    std::uint16_t printerDotLimit = 170; // black dots of one print line that make 100 %
    std::uint16_t lineLimit = 100;       // row percent above which a row is tested for a peak
    std::uint16_t topPeakRange = 6;      // rows above the tested row in the peak window
    std::uint16_t bottomPeakRange = 6;   // rows below it
    std::uint16_t peakLimit = 100;       // window percent above which the row is the peak line
    std::uint16_t leftDummy = 0;         // dots the picture lies shifted right
    std::uint16_t leftDummyBytes = 0;
    std::uint16_t leftDummyBits = 0;
    std::uint16_t topDummy = 0;          // rows the picture lies shifted down
    InfoBytes info;                      // the info record's bytes, none by default
    std::uint16_t stride = 36;           // bytes of one picture row, padded to 32-bit words
};

// Logo selectors 3 and 4 read the second logo's keys (the plain key name with
// "2" appended) and defaults; every other selector reads the plain keys.
// A file that cannot be read is an error with code::MachineInfo whose message
// names the file and the cause.
platform::Result<LogoSettings> loadLogoSettings(const std::filesystem::path& machineInfoFile,
                                               std::int32_t logoSelector);

// As loadLogoSettings, with the defaults for a file that cannot be read.
LogoSettings readLogoSettings(const std::filesystem::path& machineInfoFile, std::int32_t logoSelector);

// The settings a missing file gives for a selector.
LogoSettings defaultLogoSettings(std::int32_t logoSelector);

// Refuses settings the library cannot work with: more output rows than the
// logo area holds, rows wider than it, a memory image of more than three
// pages, or a zero data height or printer dot limit (both divide the duty);
// and dummies that push the picture out of the output (a left dummy below 0
// or at or beyond the total width, a top dummy below 0 or one that pushes
// the picture's last row below the total height), which would give a blank
// or cut logo that still looks like a conversion.
// The error's code is code::MachineInfo and its message names the value.
platform::Status checkLogoSettings(const LogoSettings& settings);

} // namespace logo_image_library
