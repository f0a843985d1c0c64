#pragma once
// Numbers taken from settings values and entry boxes the way the program's
// forms runtime converts text to an integer: blanks around the number are
// allowed, a fraction is rounded to the nearest integer with halves to even,
// and text that is no number is a run-time error ("Type mismatch"), as is a
// value outside the target's range ("Overflow").
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace command_sender {

// The run-time errors of a conversion; code is the forms runtime's number.
constexpr int TypeMismatch = 13;
constexpr int Overflow = 6;

platform::Result<std::int16_t> toInteger16(std::string_view text);
platform::Result<std::int32_t> toInteger32(std::string_view text);

// A run-time error with its description, as message 0 shows it.
platform::Error runtimeError(std::string description, int code = 0);

// The text with leading and trailing blanks removed.
std::string_view trimBlanks(std::string_view text);
std::string_view trimTrailingBlanks(std::string_view text);

// n written with at least width digits and leading zeros ("7", 3 -> "007").
std::string withLeadingZeros(long long n, int width);

// A text box's content after it lost the focus: a number padded with zeros to
// width digits; a text that is no number stays as it is.
std::string padWithZeros(std::string_view text, int width);

// What a key press of a digits-only (anyKey false) or free (true) box turns
// into: 0 discards the key; Enter always becomes 0 and moves the focus on.
struct FilteredKey {
    int keyAscii = 0;
    bool moveFocusToNext = false;
};
FilteredKey FilterKey(int keyAscii, bool anyKey);

} // namespace command_sender
