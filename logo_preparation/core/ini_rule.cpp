/*
 * Implements the single rule for reading INI values. readIniText fetches a raw value with "NULL"
 * as the default into a bounded buffer, and parseNumber reads the number at the start of the text
 * after dropping blanks. roundToRange rounds halves to even and range-checks the result, and
 * readIniInt16 chains all three. Number reading never fails: text without a number gives 0, and
 * oversized values saturate or become infinity. Only an out-of-range 16-bit value becomes an error
 * naming the file, section and key.
 */
#include "logo_preparation/core/ini_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/profile.h"

namespace logo_preparation {
namespace {

// This mark is both the default handed to the profile reader and the prefix that marks a value as
// missing.
constexpr std::string_view MissingMark = "NULL";

bool isIgnoredBlank(char c)
{
    // A carriage return is not ignored, so "12\r" stops at the '\r' and still reads as 12.
    return c == ' ' || c == '\t' || c == '\n';
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is at least any base, so every other character stops the digit loop.
    return 99;
}

// Digits of the given base from the start of text; saturates far beyond any
// value these files may hold, so no overflow can happen.
double readRadixDigits(std::string_view text, int base)
{
    double value = 0;
    for (char c : text) {
        int digit = digitValue(c);
        if (digit >= base)
            break;
        // The cap keeps the value finite: "&H" followed by hundreds of F's gives 1e300 rather than
        // infinity. "&H" alone gives 0.
        value = std::min(value * base + digit, 1e300);
    }
    return value;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The power of ten of the first nonzero digit of "digits [. digits]"
// (0 for "5", 2 for "500", -3 for ".005"); 0 when every digit is 0.
long long leadingDigitOrder(std::string_view mantissa)
{
    // The point sits at the end when there is none. For "500" the first nonzero digit is at 0, so
    // 3 - 0 - 1 = 2. For ".005" it is at 3, after the point, giving 0 - 3 = -3.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    for (std::size_t at = 0; at < mantissa.size(); ++at) {
        if (mantissa[at] == '.' || mantissa[at] == '0')
            continue;
        const auto distance = static_cast<long long>(point) - static_cast<long long>(at);
        return at < point ? distance - 1 : distance;
    }
    return 0;
}

// Exponent digits as a number, saturated far beyond any double's range.
long long exponentValue(std::string_view digits)
{
    long long value = 0;
    for (char c : digits)
        value = std::min(value * 10 + (c - '0'), 100000LL);
    return value;
}

// The longest "[sign] digits [. digits] [e [sign] digits]" at the start.
double readDecimal(std::string_view text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t mantissaStart = at;
    std::size_t digits = 0;
    while (at < text.size() && isAsciiDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at, ++digits;
    }
    // A sign or a point with no digits ("-", ".", "e5") reads as 0.
    if (digits == 0)
        return 0;
    const std::size_t mantissaEnd = at;
    std::size_t end = at;
    long long exponent = 0;
    // An exponent counts only with at least one digit, so "12e" and "12e+" read as 12 and end
    // stays at the mantissa.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponentStart = at + 1;
        bool negativeExponent = false;
        if (exponentStart < text.size() && (text[exponentStart] == '+' || text[exponentStart] == '-'))
            negativeExponent = text[exponentStart++] == '-';
        std::size_t exponentEnd = exponentStart;
        while (exponentEnd < text.size() && isAsciiDigit(text[exponentEnd]))
            ++exponentEnd;
        if (exponentEnd > exponentStart) {
            end = exponentEnd;
            exponent = exponentValue(text.substr(exponentStart, exponentEnd - exponentStart));
            if (negativeExponent)
                exponent = -exponent;
        }
    }
    // The sign is left out of the text handed to from_chars, which does not accept a leading '+'.
    // It is applied at the end instead.
    std::string_view number = text.substr(mantissaStart, end - mantissaStart);
    double value = 0;
    auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)rest;
    // Out of range either way: the magnitude of the whole number, digits and
    // exponent together, tells overflow from underflow.
    if (error == std::errc::result_out_of_range) {
        // "1e400" has order 0 + 400 > 0 and becomes infinity. "5e-400" has order -400 and becomes
        // 0.
        long long order = leadingDigitOrder(text.substr(mantissaStart, mantissaEnd - mantissaStart)) + exponent;
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<std::string> readIniText(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key, std::size_t bufferSize)
{
    // The buffer is zero-filled with one spare byte, so it stays terminated even when the reader
    // fills all bufferSize bytes.
    std::vector<char> buffer(bufferSize + 1, '\0');
    std::size_t count = platform::getProfileString(section, key, MissingMark, buffer.data(), bufferSize, file);
    std::string value(buffer.data(), count);
    // An empty stored value (count 0) is treated as missing too.
    if (count == 0 || value.starts_with(MissingMark))
        return std::nullopt;
    return value;
}

double parseNumber(std::string_view text)
{
    std::string compact;
    for (char c : text)
        if (!isIgnoredBlank(c))
            compact += c;
    std::string_view rest = compact;
    if (rest.starts_with('&')) {
        if (rest.size() >= 2 && (rest[1] == 'H' || rest[1] == 'h'))
            return readRadixDigits(rest.substr(2), 16);
        if (rest.size() >= 2 && (rest[1] == 'O' || rest[1] == 'o'))
            return readRadixDigits(rest.substr(2), 8);
        return 0;
    }
    return readDecimal(rest);
}

std::optional<int> roundToRange(double value, int minimum, int maximum)
{
    // NaN and infinities are turned away here, so the cast below only ever sees an in-range whole
    // number.
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint in the default rounding mode rounds halves to even.
    double rounded = std::nearbyint(value);
    // 32767.5 rounds to 32768, which is above the int16 maximum, so it gives nothing. 2.5 rounds
    // to 2.
    if (rounded < minimum || rounded > maximum)
        return std::nullopt;
    return static_cast<int>(rounded);
}

platform::Result<std::optional<int>> readIniInt16(const std::filesystem::path& file, std::string_view section,
                                                  std::string_view key, std::size_t bufferSize)
{
    auto text = readIniText(file, section, key, bufferSize);
    if (!text)
        return std::optional<int>();
    // "&HFFFF" reads as 65535 and is reported out of range rather than taken as -1.
    auto number = roundToRange(parseNumber(*text), std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max());
    if (!number)
        return platform::Error{EINVAL,
                               file.filename().string() + " [" + std::string(section) + "] " + std::string(key) +
                                   ": \"" + *text + "\" is not a number from -32768 to 32767",
                               0};
    return std::optional<int>(*number);
}

} // namespace logo_preparation
