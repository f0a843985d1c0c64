/*
 * Formats floats as the preview window shows them. numberText prints up to 7 significant digits in
 * the C locale and rewrites exponent forms as fixed-point text. formatPercent then works on that
 * text, cutting or rounding its decimals digit by digit with a carry that may reach the integer
 * part.
 */
#include "logo_preparation/core/number_text.h"

#include <cmath>
#include <cstdio>

#include "platform/c_locale_format.h"

namespace logo_preparation {
namespace {

// The text with trailing zeros after the decimal point, and a bare point, cut.
std::string withoutTrailingZeros(std::string text)
{
    // A text without a point is an integer such as "300", and cutting its zeros would change its
    // value.
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// "12" -> "13", "-12" -> "-13", "9" -> "10": one more in magnitude.
std::string incrementMagnitude(const std::string& integerPart)
{
    std::string digits = integerPart;
    std::string sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // Turns trailing 9s into 0s from the right; when every digit was 9, a 1 goes in front, so "99"
    // becomes "100" and "-9" becomes "-10".
    int position = static_cast<int>(digits.size()) - 1;
    while (position >= 0 && digits[position] == '9')
        digits[position--] = '0';
    if (position < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[position];
    return sign + digits;
}

} // namespace

std::string numberText(float value)
{
    std::string text = platform::formatInCLocale("%.7g", static_cast<double>(value));
    // Only exponent forms are rewritten; inf and nan come back as printed.
    if (text.find_first_of("eE") == std::string::npos || !std::isfinite(value))
        return text;
    // Written out with the same 7 significant digits, without the exponent.
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value)))));
    // Example: 1.234567e-05 has exponent -5, so 11 decimals are printed, giving "0.00001234567".
    int decimals = exponent >= 6 ? 0 : 6 - exponent;
    return withoutTrailingZeros(platform::formatInCLocale("%.*f", decimals, static_cast<double>(value)));
}

std::string formatPercent(float value, int digits)
{
    const std::string text = numberText(value);
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return text + "." + std::string(static_cast<std::size_t>(digits), '0') + "%";
    const std::string decimals = text.substr(dot + 1);
    const std::size_t kept = static_cast<std::size_t>(digits);
    if (decimals.size() <= kept)
        return text + "%";
    // Example: "12.3456" with 3 digits has '6' as its next decimal, so it rounds up instead of
    // being cut.
    if (decimals[kept] < '5')
        return text.substr(0, dot + 1 + kept) + "%";

    // Example: "12.9996" gives "999", every kept digit carries to "000", and the integer part
    // becomes "13", giving "13.000%".
    std::string rounded = decimals.substr(0, kept);
    int position = static_cast<int>(kept) - 1;
    while (position >= 0 && rounded[position] == '9')
        rounded[position--] = '0';
    std::string integerPart = text.substr(0, dot);
    if (position < 0)
        integerPart = incrementMagnitude(integerPart.empty() ? "0" : integerPart);
    else
        ++rounded[position];
    return integerPart + "." + rounded + "%";
}

} // namespace logo_preparation
