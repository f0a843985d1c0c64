#pragma once
// printf-style text in the "C" locale, whatever locale the process runs in:
// the suite writes numbers with "." in what it shows and in the files it
// writes, and a host program (or Qt, which takes the user's locale at start)
// may have chosen one that writes ",".
#include <string>

namespace platform {

std::string formatInCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
