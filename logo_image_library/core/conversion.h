#pragma once
// One conversion from start to end, and the duty of a raw row file: the work
// behind the library's two exports.
//
// Each call reads the settings anew and works on its own logo area and image,
// so nothing carries over from one call to the next and calls may even
// overlap. Failures are shown in a "Convert Error" box through
// platform::messageBox and returned as codes; the success box goes the same
// way.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/print_duty.h"

namespace logo_image_library {

enum class PictureKind { Pcx = 1, Bmp = 2, None = 13 };

// From the last three characters of the path alone: exactly "PCX" or "pcx",
// "BMP" or "bmp"; anything else, mixed case included, is no picture.
PictureKind pictureKindOf(std::string_view picturePath);

struct ConvertRequest {
    std::string_view picturePath;
    std::optional<std::string_view> outputPath; // nothing: "PIC_DATA.DAT" in the current folder
    std::int32_t logoSelector = 1;
    float dutyLimit = -1.0f; // below 0 or not a number: quiet mode
    std::string_view machineInfoPath;
};

struct ConvertOutcome {
    // Quiet mode: the duty, or 100 + the failure code. Otherwise 0.0 after
    // success, or the failure code.
    float result = 0.0f;
    PeakLine peak; // this picture's scan once it was read, even when the write failed
};

ConvertOutcome convertPicture(const ConvertRequest& request);

struct DutyOutcome {
    float duty = -1.0f; // -1.0 when the rows cannot be read or the settings are refused
    PeakLine peak;
};

DutyOutcome perPrintDuty(std::string_view rowFilePath, std::string_view machineInfoPath, std::int32_t logoSelector);

// The success message's text for a duty and the duty limit.
std::string dutyMessageText(float duty, float dutyLimit);

} // namespace logo_image_library
