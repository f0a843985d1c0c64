// Glimmet, the logo preparation program. This file needs no Qt: a verb run's
// result key is reset before the windows' libraries are loaded.
#include "logo_preparation/core/settings.h"
#include "logo_preparation/core/state.h"
#include "platform/program_body.h"
#include "platform/runtime_folder.h"
#include "platform/standard_streams.h"
#include "platform/test_stop.h"

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    // Before anything that can fail or take time (loading Qt, the display):
    // a verb run killed at any later instant never leaves an earlier run's
    // "true".
    const std::string startArguments = logo_preparation::startArgumentsOf(argc, argv);
    if (!logo_preparation::resetResultKey(platform::runningProgramFolder(), startArguments))
        return 1;
    platform::stopHereForTests("result-reset");
    return platform::runProgramBody("Glimmet", "libGlimmet_body.so", argc, argv, 1);
}
