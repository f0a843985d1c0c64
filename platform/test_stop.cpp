/*
 * Stops the process with SIGSTOP when ECR_TEST_STOP_AT equals step; an unset variable does
 * nothing.
 */
#include "platform/test_stop.h"

#include <csignal>
#include <cstdlib>

namespace platform {

void stopHereForTests(std::string_view step)
{
    const char* wanted = std::getenv("ECR_TEST_STOP_AT");
    if (wanted != nullptr && step == wanted)
        std::raise(SIGSTOP);
}

} // namespace platform
