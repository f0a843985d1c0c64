#pragma once
// The program's start: the shared state for the program folder, the
// communication library, the main window and its batch run.

#include <string>

class QApplication;

namespace command_sender::app {

// Runs the program until its main window has closed; the exit code (for a
// batch run, batchExitStatus).
int runProgram(QApplication& application, int argc, char** argv);

// Ends a start that has no display for its windows, or whose runtime folder
// cannot be used: it tells why on standard error, and in a box when
// `showBox` and the run shows its messages; a batch run records a failure
// (with "/F" or "/P" in "error.txt").
int refuseStart(int argc, char** argv, const std::string& reason, bool showBox);

// Ends a copy started while another runs: at once, without a window; a batch
// run records message 110 and fails.
int refuseSecondCopy(int argc, char** argv);

} // namespace command_sender::app
