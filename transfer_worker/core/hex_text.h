#pragma once
// The register form of bytes: two upper-case hexadecimal digits a byte.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace transfer_worker {

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// Appends the two digits of byte to text.
inline void appendHex(std::string& text, std::uint8_t byte)
{
    text.push_back(HexDigits[byte >> 4]);
    text.push_back(HexDigits[byte & 0x0F]);
}

std::string toHexText(std::span<const std::uint8_t> bytes);

// The value of one hexadecimal digit ("0"-"9", "A"-"F", also "a"-"f"), or -1.
int hexDigitValue(char c);

// Decodes pairs of digits; nothing when a character is not a digit or the
// length is odd.
std::optional<std::vector<std::uint8_t>> fromHexText(std::string_view text);

} // namespace transfer_worker
