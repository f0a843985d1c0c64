#pragma once
// What the program needs to know of the selected register model: the size
// of its logo output, how far the library shifts a picture to the right,
// whether the memory image opens with an information record, and the print
// duty limit. Read from the model's machine-info file whenever a machine is
// selected; the file itself belongs to the logo image library.
//
// The geometry, the dummies and whether an info record opens the image are
// read by the library's own reader and judged by its own check, so the
// preview describes exactly the image the library writes (a value the
// library reads differently, such as a width of "&H120", cannot make the two
// disagree). Only the duty limit, which the library does not use, is read by
// this program's rule (30.0 when missing). The second logo of a two-logo
// machine has its own size keys (the plain names with "2" appended) and
// defaults, as in the library.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bmp_layout.h"

namespace logo_preparation {

struct LogoGeometry {
    int totalWidth = 0;   // TOTALWIDTH: dots per output row
    int totalHeight = 0;  // TOTALHEIGHT: output rows
    int dataWidth = 0;    // DATAWIDTH: picture width in dots
    int dataHeight = 0;   // DATAHEIGHT: picture rows (also the duty divisor)

    // Bytes of one output row of the memory image (the width rounded up to
    // whole bytes, as the library writes it).
    int rowBytes() const { return totalWidth <= 0 ? 0 : (totalWidth - 1) / 8 + 1; }
    // Image bytes that the extraction takes: total height times the row
    // length rounded up to a multiple of 4.
    int dataByteCount() const
    {
        return totalHeight * static_cast<int>(platform::bmpRowStride(std::int64_t{rowBytes()} * 8, 1).value_or(0));
    }

    bool operator==(const LogoGeometry&) const = default;
};

struct MachineInfo {
    std::filesystem::path path;   // MachineInfoPath: the file passed to the library
    bool infoDataPresent = false; // INFODATA gives bytes: the image opens with an info record
    LogoGeometry logo[2];         // logo 1 (plain keys) and logo 2 ("...2" keys)
    int leftDummy = 0;            // LEFTDMYLEN: dots the picture lies shifted right
    float dutyLimit = 30.0f;      // Limit, in percent
    // Why the library refuses a logo of this file (its "Illegal machine
    // info" message), for logo 1 and logo 2; nothing when it converts it.
    std::optional<std::string> problem[2];

    const LogoGeometry& geometryFor(int logoNumber) const { return logo[indexOf(logoNumber)]; }
    const std::optional<std::string>& problemFor(int logoNumber) const { return problem[indexOf(logoNumber)]; }

private:
    static int indexOf(int logoNumber) { return logoNumber == 2 ? 1 : 0; }
};

// Largest values the library accepts.
constexpr int MaxTotalWidth = 800;
constexpr int MaxTotalHeight = 300;

// Reads the machine-info file at path (a file that does not exist reads as
// all keys missing).
MachineInfo loadMachineInfo(const std::filesystem::path& path);

// Whether the library converts logoNumber the same way by both readings:
// the same geometry, info record, left dummy and refusal.
bool convertsAlike(const MachineInfo& one, const MachineInfo& other, int logoNumber);

// Reads the machine-info file that glimmet.ini names, relative to the
// program folder. A name leading out of the program folder is not read: both
// logos then carry a problem naming it.
MachineInfo loadMachineInfo(const std::filesystem::path& programFolder, std::string_view fileName);

} // namespace logo_preparation
