#pragma once
// The failure codes of a conversion and the texts of their "Convert Error"
// boxes. A failure travels as a platform::Error whose code is one of these
// and whose message is the box text; the entry points show it and return the
// code (plus 100 in quiet mode).
#include <string>
#include <string_view>

#include "platform/result.h"

namespace logo_image_library {

namespace code {
constexpr int PcxOpen = 1;
constexpr int BmpOpen = 11;
constexpr int ReadFailed = 12;
constexpr int NotAPicture = 13;
constexpr int OutputOpen = 21;
constexpr int OutputWrite = 24;
// Machine-info values that the logo area, the memory image or the duty
// division cannot take.
constexpr int MachineInfo = 31;
// Added to every failure code in quiet mode.
constexpr int QuietBase = 100;
} // namespace code

namespace text {
constexpr std::string_view ConvertErrorTitle = "Convert Error";
constexpr std::string_view ConvertSuccessTitle = "Convert Success";
constexpr std::string_view PcxOpen = "Can't open PCX file.";
constexpr std::string_view PcxRead = "Can't read PCX file.";
constexpr std::string_view PcxData = "Can't read PCX graphic data.";
constexpr std::string_view BmpOpen = "Can't open BMP file.";
constexpr std::string_view BmpRead = "Can't read BMP file.";
constexpr std::string_view BmpData = "Can't read BMP graphic data.";
constexpr std::string_view NotOneBit = "This data use more than one bit per pixel.";
constexpr std::string_view OutputOpen = "Can't open output file.";
constexpr std::string_view OutputWrite = "Can't write data.";
constexpr std::string_view RawFileData = "Can't read file data.";
} // namespace text

inline platform::Error convertError(int failureCode, std::string_view message)
{
    return platform::Error{failureCode, std::string(message), 0};
}

// "File "<path>" isn't <kind> file." with the path exactly as the caller gave it.
std::string notKindText(std::string_view path, std::string_view kind);

// The size refusal of both readers: the picture's width and height as given.
std::string illegalSizeText(long width, long height);

} // namespace logo_image_library
