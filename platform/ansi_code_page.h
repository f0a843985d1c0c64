#pragma once
// The PC's ANSI code page, Windows-1252, in which the data files of a
// single-byte PC are written. It is Latin-1 but for the row 80 to 9F hex,
// which holds letters and signs (80 is the euro sign) instead of control
// characters. The five codes of that row it leaves undefined (81, 8D, 8F,
// 90, 9D) read as the control character of the same number and are written
// back as that byte, so every byte of a file reads and writes back unchanged.
#include <optional>

namespace platform {

// The character of byte in the code page.
char16_t unicodeFromAnsi(unsigned char byte);

// The byte of character in the code page; nothing when the code page
// cannot hold it.
std::optional<unsigned char> ansiFromUnicode(char32_t character);

} // namespace platform
