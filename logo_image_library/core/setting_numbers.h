#pragma once
// How the texts of machine-info values become numbers. Each reading follows
// the conversion routine the files were written for, so odd values ("12abc",
// "E8 00", "0xE800", "65537") read the way the register tools always read them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logo_image_library {

// A signed decimal number from the start of text (leading white space, an
// optional sign, digits up to the first other character; none gives 0),
// kept in its low 16 bits.
std::uint16_t parseDecimal16(std::string_view text);

// Every hexadecimal digit of text, left to right, with every other character
// skipped; only the last eight digits count. No digit gives 0.
std::uint32_t parseHexDigits(std::string_view text);

// A signed hexadecimal number from the start of text (leading white space,
// an optional sign, an optional "0x"; digits up to the first other
// character; none gives 0), held to the signed 32-bit range.
std::int32_t parseSignedHex(std::string_view text);

constexpr std::size_t InfoByteCapacity = 68;

struct InfoBytes {
    std::array<std::uint8_t, InfoByteCapacity> bytes{};
    std::size_t count = 0;
};

// The information bytes of an INFODATA value: tokens separated by runs of
// blanks, commas, tabs and newlines, each read by parseSignedHex and kept in
// its low 8 bits; tokens beyond the 68th are ignored.
InfoBytes parseInfoData(std::string_view text);

} // namespace logo_image_library
