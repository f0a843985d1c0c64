#pragma once
// The command sender's command line: an optional "/F" (quiet) or "/P"
// (quiet, text fields copied without the character tables) and the path of a
// command file to send before the program ends. The options count only as
// whole arguments, so a path such as "/home/pat/files/a.cmd" stays whole.
#include <span>
#include <string>

namespace parvane {

struct CommandLine {
    std::string path;                // what remains, joined by blanks and trimmed
    bool quiet = false;              // "/F" or "/P" given
    bool plainTextConversion = false; // "/P" given
};

// Only the first argument of each option is taken, the upper-case form
// first; a second one stays part of the path.
CommandLine parseCommandLine(std::span<const std::string> arguments);

} // namespace parvane
