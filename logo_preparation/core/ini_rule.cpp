#include "logo_preparation/core/ini_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/profile.h"

namespace glimmet {
namespace {

constexpr std::string_view MissingMark = "NULL";

bool isIgnoredBlank(char c)
{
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
        value = std::min(value * base + digit, 1e300);
    }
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
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at, ++digits;
    }
    if (digits == 0)
        return 0;
    std::size_t end = at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            negativeExponent = text[exponent++] == '-';
        std::size_t exponentDigits = exponent;
        while (exponentDigits < text.size() && text[exponentDigits] >= '0' && text[exponentDigits] <= '9')
            ++exponentDigits;
        if (exponentDigits > exponent)
            end = exponentDigits;
    }
    std::string_view number = text.substr(mantissaStart, end - mantissaStart);
    double value = 0;
    auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)rest;
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

} // namespace

std::optional<std::string> readIniText(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key, std::size_t bufferSize)
{
    std::vector<char> buffer(bufferSize + 1, '\0');
    std::size_t count = platform::getProfileString(section, key, MissingMark, buffer.data(), bufferSize, file);
    std::string value(buffer.data(), count);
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
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint in the default rounding mode rounds halves to even.
    double rounded = std::nearbyint(value);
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
    auto number = roundToRange(parseNumber(*text), std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max());
    if (!number)
        return platform::Error{EINVAL,
                               file.filename().string() + " [" + std::string(section) + "] " + std::string(key) +
                                   ": \"" + *text + "\" is not a number from -32768 to 32767",
                               0};
    return std::optional<int>(*number);
}

} // namespace glimmet
