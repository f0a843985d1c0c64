#pragma once
// Numbers as the preview window writes them.
#include <string>

namespace logo_preparation {

// A single-precision value as the forms runtime writes it: the shortest text
// of up to 7 significant digits, "." as decimal point, no leading blank, no
// exponent (27.5 -> "27.5", 30.0 -> "30", 169.41176 -> "169.4118").
std::string numberText(float value);

// The value's text cut or rounded to digits decimals, with "%" appended;
// a text with fewer decimals is kept as it is (12.5 -> "12.5%",
// 12.3456 -> "12.346%", 12.9996 -> "13.000%", 5 -> "5.000%").
std::string formatPercent(float value, int digits);

} // namespace logo_preparation
