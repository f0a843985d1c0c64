#pragma once
// The first step of every run: a run with "/F" or "/P" says from its first
// instant that it has no outcome yet. Qt-free, so the program file does it
// before the windows' libraries are even loaded.
#include <filesystem>

namespace command_sender {

// Whether the run needs nobody at the screen: a command file sent with "/F"
// or "/P", which shows no box.
bool runsUnattended(int argc, char** argv);

// A run with "/F" or "/P" has no outcome yet: "error.txt" says so (0) from
// the first instant of the run. False when it cannot be written, after
// saying so: the run then does nothing.
bool resetOutcome(const std::filesystem::path& programFolder, int argc, char** argv);

} // namespace command_sender
