// Parvane: the command sender. This file needs no Qt: the outcome of a run
// with "/F" or "/P" is reset before the windows' libraries are loaded.
#include "command_sender/core/command_line.h"
#include "command_sender/core/outcome_reset.h"
#include "platform/program_body.h"
#include "platform/runtime_folder.h"
#include "platform/standard_streams.h"
#include "platform/test_stop.h"

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    // Before anything that can fail or take time (loading Qt, the display,
    // the single-copy lock): a run killed at any later instant never leaves
    // an earlier run's outcome in "error.txt".
    if (!command_sender::resetOutcome(platform::runningProgramFolder(), argc, argv))
        return command_sender::ErrorFileNotWritten;
    platform::stopHereForTests("outcome-reset");
    // Nothing recorded for a body that cannot be loaded: "error.txt" already
    // holds no outcome.
    return platform::runProgramBody("Parvane", "libParvane_body.so", argc, argv, command_sender::BatchFailed);
}
