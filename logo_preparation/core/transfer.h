#pragma once
// Handing a converted logo on: to the transfer program (a copy of the
// memory image as the hand-over file, then the program started and waited
// for), to the unattended caller (the result key), or into a register data
// file the user named.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logo_preparation/core/state.h"
#include "platform/result.h"

namespace glimmet {

// Starts program (an absolute path) with the arguments, without a shell,
// and waits for it without a time limit. The result is its exit status
// (128 + the signal number when a signal ended it); an error when it could
// not be started.
platform::Result<int> runProgramAndWait(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments);

// "dravik" in the program folder.
std::filesystem::path transferProgramIn(const std::filesystem::path& programFolder);

enum class SendEnd {
    LeftForCaller, // a QV mode: result key "true", the work images stay
    Transferred,   // the transfer program ran and ended
    StartFailed,   // the transfer program could not be started (the user was told)
};

struct SendReport {
    SendEnd end = SendEnd::Transferred;
    int exitStatus = 0;                   // of the transfer program, when it ran
    std::optional<std::string> problem;   // a work image that could not be deleted afterwards
};

// After the user accepted the send preview: copies "Image.cnv" to the
// hand-over file (replacing it) and, in a QV mode, sets the result key;
// otherwise starts transferProgram with "T", waits for it, and deletes the
// work images. An error when the copy or the result key failed.
platform::Result<SendReport> sendConvertedImage(LogoPreparationState& state,
                                                const std::filesystem::path& transferProgram);

// After the user accepted the convert preview and named a target: copies
// "Image.cnv" to it (replacing it), then deletes the work images.
platform::Status saveConvertedImage(const LogoPreparationState& state, const std::filesystem::path& target);

} // namespace glimmet
