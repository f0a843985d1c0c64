#pragma once
// Handing a converted logo on: to the transfer program (a copy of the
// memory image as the hand-over file, then the program started and waited
// for), to the unattended caller (the result key), or into a register data
// file the user named.
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <string>
#include <vector>

#include "logo_preparation/core/state.h"
#include "platform/result.h"

namespace logo_preparation {

// How a program ended: its exit status, or the signal that ended it.
struct ProgramEnd {
    int exitStatus = 0;
    int signal = 0;         // nonzero: killed by this signal (exitStatus is then 0)
    bool cancelled = false; // the user's Cancel ended it

    bool succeeded() const { return !cancelled && signal == 0 && exitStatus == 0; }
    // "exited with status 1", "was ended by signal 9 (Killed)", "was ended
    // by Cancel".
    std::string describe() const;
};

// Starts program (an absolute path) with the arguments, without a shell:
// its process id, or an error when it could not be started.
platform::Result<pid_t> startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Waits for a started program without a time limit and reaps it.
platform::Result<ProgramEnd> waitForProgram(pid_t process);

// startProgram, then waitForProgram.
platform::Result<ProgramEnd> runProgramAndWait(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments);

// How a send waits for the transfer program it started, to its end (the wait
// has no time limit); it reaps the process. waitForProgram blocks; a window
// passes a wait that keeps it painted and lets the user cancel.
using ProgramWait = std::function<platform::Result<ProgramEnd>(pid_t process)>;

// "dravik" in the program folder.
std::filesystem::path transferProgramIn(const std::filesystem::path& programFolder);

enum class SendEnd {
    LeftForCaller,  // a QV mode: result key "true", the work images stay
    Transferred,    // the transfer program took the logo
    TransferFailed, // the transfer program refused it or died: the work images stay for another try
    Cancelled,      // the user's Cancel ended the transfer program: the work images stay for another try
    StartFailed,    // the transfer program could not be started (the user was told)
};

struct SendReport {
    SendEnd end = SendEnd::Transferred;
    ProgramEnd transfer;                  // how the transfer program ended, when it ran
    std::optional<std::string> problem;   // a work image that could not be deleted afterwards
};

// After the user accepted the send preview: copies "Image.cnv" to the
// hand-over file (replacing it) and, in a QV mode, sets the result key;
// otherwise starts transferProgram with "T" and waits for it through wait
// (waitForProgram when empty). Only a transfer program that ended with
// status 0 took the logo: then the work images are deleted; after a failure
// or a Cancel they stay, and an unattended run writes "false" to the result
// key. An error when the copy or the result key failed.
platform::Result<SendReport> sendConvertedImage(LogoPreparationState& state,
                                                const std::filesystem::path& transferProgram,
                                                const ProgramWait& wait = {});

// The box after a cancelled send: the transfer program was ended, and the
// converted logo stays for another try.
std::string transferCancelledText(const std::filesystem::path& transferProgram,
                                  const std::filesystem::path& programFolder);

// The box after a failed send: what happened (why: "the transfer program
// exited with status 1"), the log that says more, and that the converted
// logo stays for another try.
std::string transferFailureText(const std::string& why, const std::filesystem::path& programFolder);

// After the user accepted the convert preview and named a target: copies
// "Image.cnv" to it (replacing it; a target the user may not write is
// refused), then deletes the work images. An error when nothing was saved;
// else what went wrong afterwards (a work image that could not be deleted),
// if anything.
platform::Result<std::optional<std::string>> saveConvertedImage(const LogoPreparationState& state,
                                                                const std::filesystem::path& target);

} // namespace logo_preparation
