/*
 * Builds an Error whose code and systemError are both the errno, with the message prefixed by the
 * context.
 */
#include "platform/result.h"

#include <cstring>

namespace platform {

Error systemError(std::string context, int error)
{
    std::string message = std::move(context);
    if (!message.empty())
        message += ": ";
    message += std::strerror(error);
    return Error{error, std::move(message), error};
}

} // namespace platform
