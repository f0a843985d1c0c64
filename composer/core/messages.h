#pragma once
// The composer's fixed message texts and the one way it shows them: a box
// with one OK button titled "Quorvel".
#include <string_view>

namespace composer {

namespace message {
inline constexpr std::string_view CanNotGoTwice = "Can not go twice.";
inline constexpr std::string_view ScreenBeyond800 = "Make Screen resolution beyond 800x600.";
inline constexpr std::string_view ScreenBeyond1024 = "Make Screen resolution beyond 1024x768.";
inline constexpr std::string_view FileCheck = "File Check (Size 100*100 and Monochrome Only)";
inline constexpr std::string_view TooManyCharacters = "Too many charactors.(within 26 charactors.)";
inline constexpr std::string_view BlackRateOver = "Black Rate Over 34% or (50%)";
inline constexpr std::string_view CanNotSave = "Can not Save.";
} // namespace message

inline constexpr std::string_view kProgramTitle = "Quorvel";

void showNotice(std::string_view text);

} // namespace composer
