#include "platform/dial_string.h"

namespace platform {

bool isDialString(std::string_view number)
{
    for (char c : number)
        if (!((c >= '0' && c <= '9') || std::string_view("*#,Ww@!+-() ").find(c) != std::string_view::npos))
            return false;
    return true;
}

} // namespace platform
