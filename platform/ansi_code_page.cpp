/*
 * Converts between bytes of the PC code page and Unicode, using a table only for the row 80 to 9F
 * hex.
 */
#include "platform/ansi_code_page.h"

#include <array>

namespace platform {
namespace {

// Bytes 80 to 9F hex; 0 marks a code the code page leaves undefined.
constexpr std::array<char16_t, 32> UpperControlRow = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98
};

} // namespace

char16_t unicodeFromAnsi(unsigned char byte)
{
    // Outside that row a byte is its own code point, for example 0x41 stays 0x41.
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    const char16_t character = UpperControlRow[byte - 0x80];
    // An undefined slot falls back to the byte itself, so 0x81 reads as U+0081.
    return character != 0 ? character : byte;
}

std::optional<unsigned char> ansiFromUnicode(char32_t character)
{
    // These ranges map one to one. Anything else, including U+0080 to U+009F, is found by
    // searching the row.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (unsigned char byte = 0x80; byte <= 0x9F; ++byte)
        if (unicodeFromAnsi(byte) == character)
            return byte;
    return std::nullopt;
}

} // namespace platform
