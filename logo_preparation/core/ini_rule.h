#pragma once
// The one way this program reads its INI files (its settings "glimmet.ini",
// its texts "Mes_Text.ini" and the machine-info files).
//
// A value is requested with the default "NULL" into a fixed buffer, so a
// value longer than the buffer is cut to its size - 1 characters. It counts
// as missing when nothing comes back or when it begins with "NULL" (a stored
// value "NULLx" is missing too). Numbers are read from the start of the text
// the way the forms runtime's Val reads them and rounded half to even.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace logo_preparation {

// Buffer of every text read (150 bytes); the machine-info geometry keys use
// a larger one.
constexpr std::size_t TextBufferSize = 150;
constexpr std::size_t MachineInfoBufferSize = 1100;

// The value by the reading rule, or nothing when it counts as missing.
std::optional<std::string> readIniText(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key, std::size_t bufferSize = TextBufferSize);

// The number at the start of text: blanks, tabs and line feeds anywhere are
// ignored; then an optional sign, digits with an optional decimal point and
// exponent, or "&H" / "&O" with hexadecimal or octal digits. Reading stops at
// the first character that does not fit; text without a number gives 0.
double parseNumber(std::string_view text);

// value rounded to a whole number, halves to the even neighbour; nothing
// when the result lies outside minimum..maximum (or is not a number).
std::optional<int> roundToRange(double value, int minimum, int maximum);

// A 16-bit number read by the rule: nothing when the key is missing; an
// error naming the file, section and key when the number is out of range.
platform::Result<std::optional<int>> readIniInt16(const std::filesystem::path& file, std::string_view section,
                                                  std::string_view key,
                                                  std::size_t bufferSize = TextBufferSize);

} // namespace logo_preparation
