#pragma once
// Handing a converted logo on: to the transfer program (a copy of the
// memory image as the hand-over file, then the program started and waited
// for), to the unattended caller (the result key), or into a register data
// file the user named.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logo_preparation/core/state.h"
#include "platform/result.h"

namespace logo_preparation {

// How a program ended: its exit status, or the signal that ended it.
struct ProgramEnd {
    int exitStatus = 0;
    int signal = 0; // nonzero: killed by this signal (exitStatus is then 0)

    bool succeeded() const { return signal == 0 && exitStatus == 0; }
    // "exited with status 1", "was ended by signal 9 (Killed)".
    std::string describe() const;
};

// Starts program (an absolute path) with the arguments, without a shell,
// and waits for it without a time limit. An error when it could not be
// started.
platform::Result<ProgramEnd> runProgramAndWait(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments);

// "dravik" in the program folder.
std::filesystem::path transferProgramIn(const std::filesystem::path& programFolder);

enum class SendEnd {
    LeftForCaller,  // a QV mode: result key "true", the work images stay
    Transferred,    // the transfer program took the logo
    TransferFailed, // the transfer program refused it or died: the work images stay for another try
    StartFailed,    // the transfer program could not be started (the user was told)
};

struct SendReport {
    SendEnd end = SendEnd::Transferred;
    ProgramEnd transfer;                  // how the transfer program ended, when it ran
    std::optional<std::string> problem;   // a work image that could not be deleted afterwards
};

// After the user accepted the send preview: copies "Image.cnv" to the
// hand-over file (replacing it) and, in a QV mode, sets the result key;
// otherwise runs beforeWait (the window shows its locked state), starts
// transferProgram with "T" and waits for it. Only a transfer program that
// ended with status 0 took the logo: then the work images are deleted; after
// a failure they stay, and an unattended run writes "false" to the result
// key. An error when the copy or the result key failed.
platform::Result<SendReport> sendConvertedImage(LogoPreparationState& state,
                                                const std::filesystem::path& transferProgram,
                                                const std::function<void()>& beforeWait = {});

// The box after a failed send: what happened (why: "the transfer program
// exited with status 1"), the log that says more, and that the converted
// logo stays for another try.
std::string transferFailureText(const std::string& why, const std::filesystem::path& programFolder);

// After the user accepted the convert preview and named a target: copies
// "Image.cnv" to it (replacing it), then deletes the work images.
platform::Status saveConvertedImage(const LogoPreparationState& state, const std::filesystem::path& target);

} // namespace logo_preparation
