#pragma once
// The program's start: the shared state for the program folder, the
// communication library, the main window and its batch run.

class QApplication;

namespace command_sender::app {

// Runs the program until its main window has closed; the exit code (for a
// batch run, batchExitStatus).
int runProgram(QApplication& application, int argc, char** argv);

// Ends a copy started while another runs: at once, without a window; a batch
// run records message 110 and fails.
int refuseSecondCopy(int argc, char** argv);

} // namespace command_sender::app
