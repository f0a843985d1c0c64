#pragma once
// A program whose windows need Qt is two files of the program folder: the
// program file, which needs no Qt and does what must happen before anything
// can fail or take time, and its body, a module loaded only then. Loading
// and relocating Qt takes long enough under load that a run killed in it
// would otherwise leave an earlier run's outcome behind.

// The body's entry point, with the program's own arguments; the module
// defines it.
extern "C" int ecr_program_body(int argc, char** argv);

namespace platform {

// Loads `moduleName` from the program file's own folder (never from the
// working folder or a search path) and runs its body. When it cannot be
// loaded, says so on standard error, naming the module and the loader's
// reason, and returns `failureStatus`.
int runProgramBody(const char* programName, const char* moduleName, int argc, char** argv, int failureStatus);

} // namespace platform
