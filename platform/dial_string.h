#pragma once
// What a modem dial string may hold: digits, "*", "#", ",", "W" (either
// case), "@", "!", "+", "-", "(", ")" and blanks. Anything else, a CR above
// all, could end the dial command and start another, so a number is checked
// before the line is opened; so are a number with nothing to dial (the
// modem would go off the hook and report a call that reaches nobody) and
// one longer than a modem takes (it would wait out the whole time-out for
// an answer that never comes).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The longest number dialled: what the short-cut book keeps of a number,
// which also leaves "ATDT" and the number well inside the 40 characters of
// a Hayes modem's command line.
inline constexpr std::size_t MaxDialNumberLength = 32;

// Why number cannot be dialled, for a person; nothing when it can.
std::optional<std::string> dialNumberFault(std::string_view number);

// Whether number can be dialled.
bool isDialString(std::string_view number);

} // namespace platform
