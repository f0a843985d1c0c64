#include "platform/c_locale_format.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace platform {
namespace {

// Made once and kept: a locale object is not tied to a thread.
locale_t cLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string formatInCLocale(const char* format, ...)
{
    // Only this thread's locale changes, and only for the call.
    const locale_t previous = cLocale() != static_cast<locale_t>(nullptr) ? ::uselocale(cLocale()) : nullptr;
    char buffer[256];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    std::string text;
    if (length >= static_cast<int>(sizeof buffer)) {
        text.resize(static_cast<std::size_t>(length) + 1);
        va_start(arguments, format);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        va_end(arguments);
        text.resize(static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.assign(buffer, static_cast<std::size_t>(length));
    }
    if (previous != static_cast<locale_t>(nullptr))
        ::uselocale(previous);
    return text;
}

} // namespace platform
