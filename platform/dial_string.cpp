/*
 * Checks a dial number in three steps and returns the first fault found: a character outside the
 * allowed set, no digit, "*" or "#", then excess length; isDialString only asks whether any fault
 * exists.
 */
#include "platform/dial_string.h"

#include <algorithm>

namespace platform {

std::optional<std::string> dialNumberFault(std::string_view number)
{
    for (char c : number)
        if (!((c >= '0' && c <= '9') || std::string_view("*#,Ww@!+-() ").find(c) != std::string_view::npos))
            return "the dial number holds characters a dial string does not allow (digits, * # , W @ ! + - ( ) and "
                   "blanks only)";
    const auto dials = [](char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; };
    if (std::none_of(number.begin(), number.end(), dials))
        return "the dial number has nothing to dial (no digit, * or #)";
    // Length is checked last, so an overlong number that also holds a CR is reported for its
    // characters.
    if (number.size() > MaxDialNumberLength)
        return "the dial number is longer than " + std::to_string(MaxDialNumberLength) + " characters";
    return std::nullopt;
}

bool isDialString(std::string_view number)
{
    return !dialNumberFault(number);
}

} // namespace platform
