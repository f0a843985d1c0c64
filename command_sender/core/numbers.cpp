/*
 * Converts text to integers by parsing it by hand into a long double in decimalValue, then
 * checking that value against the target type's range. padWithZeros shares the same parser.
 * FilterKey decides what a key press in an entry box becomes.
 */
#include "command_sender/core/numbers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace command_sender {
namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a decimal number with an optional sign and fraction, rounded
// half to even; nothing when the text is no such number.
std::optional<long double> decimalValue(std::string_view text)
{
    // Only spaces are trimmed. A tab makes the text no number.
    text = trimBlanks(text);
    std::size_t at = 0;
    bool negative = false;
    // A lone sign with no digit after it is rejected below, because anyDigit stays false.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long double value = 0;
    bool anyDigit = false;
    while (at < text.size() && isAsciiDigit(text[at])) {
        value = value * 10 + (text[at++] - '0');
        anyDigit = true;
    }
    // "5." and ".5" are both accepted, since a digit in either part sets anyDigit. "." alone is
    // not a number.
    if (at < text.size() && text[at] == '.') {
        ++at;
        long double scale = 0.1L;
        while (at < text.size() && isAsciiDigit(text[at])) {
            value += scale * (text[at++] - '0');
            scale /= 10;
            anyDigit = true;
        }
    }
    if (!anyDigit || at != text.size())
        return std::nullopt;
    // Examples: "2.5" gives 2, "3.5" gives 4, and "-2.5" rounds 2.5 to 2 and then negates it to
    // -2.
    long double rounded = std::nearbyint(value); // the default rounding mode: halves to even
    return negative ? -rounded : rounded;
}

template <typename Integer>
platform::Result<Integer> toInteger(std::string_view text)
{
    auto value = decimalValue(text);
    if (!value)
        return runtimeError("Type mismatch", TypeMismatch);
    // The rounded value is checked. For int16, "32767.4" gives 32767, "32767.5" rounds to 32768
    // and is Overflow, and "-32768.5" rounds to -32768 and fits.
    if (*value < std::numeric_limits<Integer>::min() || *value > std::numeric_limits<Integer>::max())
        return runtimeError("Overflow", Overflow);
    return static_cast<Integer>(*value);
}

} // namespace

platform::Result<std::int16_t> toInteger16(std::string_view text) { return toInteger<std::int16_t>(text); }
platform::Result<std::int32_t> toInteger32(std::string_view text) { return toInteger<std::int32_t>(text); }

platform::Error runtimeError(std::string description, int code)
{
    return platform::Error{code, std::move(description), 0};
}

std::string_view trimBlanks(std::string_view text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // "  ab  " gives "ab". All blanks give an empty view.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string withLeadingZeros(long long n, int width)
{
    std::string digits = std::to_string(n);
    const bool negative = n < 0;
    const auto wanted = static_cast<std::size_t>(width < 0 ? 0 : width);
    if (digits.size() < wanted)
        digits.insert(negative ? 1 : 0, wanted - digits.size(), '0');
    return digits;
}

std::string padWithZeros(std::string_view text, int width)
{
    auto value = decimalValue(text);
    // A magnitude above 1e18 stays as text so the cast to long long cannot overflow. Non-numbers
    // come back unchanged and untrimmed. Examples: " 12" with width 4 gives "0012", and "2.5"
    // gives "0002".
    if (!value || std::fabs(*value) > 1e18L)
        return std::string(text);
    return withLeadingZeros(static_cast<long long>(*value), width);
}

FilteredKey FilterKey(int keyAscii, bool anyKey)
{
    constexpr int Enter = 13;
    constexpr int Backspace = 8;
    if (keyAscii == Enter)
        return {0, true};
    // A digits-only box passes digits and Backspace and drops every other key.
    if (!anyKey && !(keyAscii >= '0' && keyAscii <= '9') && keyAscii != Backspace)
        return {0, false};
    return {keyAscii, false};
}

} // namespace command_sender
