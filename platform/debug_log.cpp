#include "platform/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

bool debugLogOn()
{
    static const bool on = [] {
        const char* value = std::getenv("ECR_DEBUG");
        return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
    }();
    return on;
}

void debugLog(std::string_view what)
{
    if (!debugLogOn())
        return;
    // One write per line, so lines of several threads or processes do not
    // mix; a log that cannot be written has nowhere else to go.
    const std::string line = "ecr[" + std::to_string(::getpid()) + "]: " + std::string(what) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace platform
