/*
 * Turns setting texts into numbers: 16-bit decimals that wrap, lenient hexadecimal that skips any
 * non-digit, signed hexadecimal that saturates at 32 bits, and info data as a list of such signed
 * hexadecimal values cut to bytes.
 */
#include "core/setting_numbers.h"

#include <algorithm>
#include <cstdint>

namespace logo_image_library {
namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips leading white space and reads an optional sign; returns whether it was "-".
bool skipBlanksAndSign(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    return negative;
}

} // namespace

std::uint16_t parseDecimal16(std::string_view text)
{
    bool negative = skipBlanksAndSign(text);
    // Only the low 16 bits are kept, so the digits are summed modulo 2^16.
    std::uint16_t value = 0;
    for (char c : text) {
        // Reading stops at the first non-digit: "12ab" gives 12, and text with no digits gives 0.
        if (c < '0' || c > '9')
            break;
        // 70000, for example, becomes 70000 − 65536 = 4464.
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
    }
    // A minus sign negates modulo 2^16: "-1" gives 65535.
    return negative ? static_cast<std::uint16_t>(0u - value) : value;
}

std::uint32_t parseHexDigits(std::string_view text)
{
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        // Non-hex characters are skipped wherever they stand rather than ending the number; past
        // eight digits, the highest ones shift out.
        if (digit >= 0)
            value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::int32_t parseSignedHex(std::string_view text)
{
    bool negative = skipBlanksAndSign(text);
    // The prefix is dropped only when a hex digit follows, so "0x" alone reads its 0 and stops at
    // the x.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigitValue(text[2]) >= 0)
        text.remove_prefix(2);
    // The magnitude stops growing once it is past what a 32-bit value holds.
    constexpr std::uint64_t Saturated = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        magnitude = std::min(Saturated, magnitude * 16 + static_cast<std::uint64_t>(digit));
    }
    if (negative)
        return magnitude >= (std::uint64_t{1} << 31) ? INT32_MIN : -static_cast<std::int32_t>(magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

InfoBytes parseInfoData(std::string_view text)
{
    constexpr std::string_view Separators = " ,\t\n";
    InfoBytes info;
    std::size_t position = 0;
    // Tokens past the capacity are ignored.
    while (info.count < InfoByteCapacity) {
        position = text.find_first_not_of(Separators, position);
        if (position == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(Separators, position);
        if (end == std::string_view::npos)
            end = text.size();
        auto value = static_cast<std::uint32_t>(parseSignedHex(text.substr(position, end - position)));
        // Only the low byte is kept: "1FF" gives FF, and "-1" also gives FF through its 32-bit
        // pattern.
        info.bytes[info.count++] = static_cast<std::uint8_t>(value & 0xFF);
        position = end;
    }
    return info;
}

} // namespace logo_image_library
