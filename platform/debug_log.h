#pragma once
// The platform layer's debug log: one line per event on standard error, only
// when the environment variable ECR_DEBUG is set (to anything but "" or "0").
// It traces failures that are ignored on purpose because the work goes on
// without them (a port setting the device refuses, a modem line that cannot
// be lowered), so that someone chasing a fault can still see them.
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// Whether ECR_DEBUG asks for the log (read once).
bool debugLogOn();

// Writes "ecr[pid]: what" when the log is on.
void debugLog(std::string_view what);

// For a result that is ignored on purpose: logs context and the error when
// it failed. Returns whether it succeeded, for callers that count.
template <typename T>
bool traceFailure(const Result<T>& result, std::string_view context)
{
    if (!result.ok())
        debugLog(std::string(context) + ": " + result.error().message);
    return result.ok();
}

} // namespace platform
