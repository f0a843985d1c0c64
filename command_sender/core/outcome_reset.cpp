/*
 * Decides from the arguments whether the run is unattended, and only then clears the outcome file.
 * Failures go to standard error because such a run shows no box.
 */
#include "command_sender/core/outcome_reset.h"

#include <cstdio>
#include <string>
#include <vector>

#include "command_sender/core/command_line.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/sys_sub.h"

namespace command_sender {

bool runsUnattended(int argc, char** argv)
{
    // argv[0], the program's own name, is skipped.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return isBatchRun(arguments) && parseCommandLine(arguments).quiet;
}

bool resetOutcome(const std::filesystem::path& programFolder, int argc, char** argv)
{
    if (!runsUnattended(argc, argv))
        return true;
    if (programFolder.empty()) {
        std::fprintf(stderr, "Parvane: the program folder cannot be told; nothing was sent\n");
        return false;
    }
    const SysSub sys = makeSysSub(programFolder, {});
    clearOutcome(sys);
    // clearOutcome reports failure through sys.outcome.errorFileFailed, not through a return
    // value.
    if (!sys.outcome.errorFileFailed)
        return true;
    std::fprintf(stderr, "Parvane: error.txt cannot be written; nothing was sent\n");
    return false;
}

} // namespace command_sender
