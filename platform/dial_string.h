#pragma once
// What a modem dial string may hold: digits, "*", "#", ",", "W" (either
// case), "@", "!", "+", "-", "(", ")" and blanks. Anything else, a CR above
// all, could end the dial command and start another, so a number is checked
// before the line is opened.
#include <string_view>

namespace platform {

bool isDialString(std::string_view number);

} // namespace platform
