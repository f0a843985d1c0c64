#pragma once
// The command sender's command line: an optional "/F" (quiet) or "/P"
// (quiet, text fields copied without the character tables) and the path of a
// command file to send before the program ends. The options count only as
// whole arguments, so a path such as "/home/pat/files/a.cmd" stays whole.
#include <span>
#include <string>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

struct CommandLine {
    std::string path;                // what remains, joined by blanks and trimmed
    bool quiet = false;              // "/F" or "/P" given
    bool plainTextConversion = false; // "/P" given
};

// Only the first argument of each option is taken, the upper-case form
// first; a second one stays part of the path.
CommandLine parseCommandLine(std::span<const std::string> arguments);

// Whether the program runs a command file unattended: the command line holds
// more than blanks.
bool isBatchRun(std::span<const std::string> arguments);

// Exit statuses of a batch run.
constexpr int BatchSucceeded = 0;       // the transfer ended normally (message 151)
constexpr int BatchFailed = 1;          // another number, none, or no message file
constexpr int ErrorFileNotWritten = 2;  // "error.txt" does not hold the last number

// The exit status of a batch run from what it told (SysSub::outcome); why
// gets a line for standard error when the status is not BatchSucceeded.
int batchExitStatus(const SysSub& sys, std::string& why);

} // namespace command_sender
