/*
 * Starts child programs with posix_spawn, reaps them with waitpid, and drives the send and the
 * save of a converted logo. sendConvertedImage first refreshes the hand-over file from the memory
 * image and sets state.sendBusy. In a QV mode it then sets the result key; otherwise it runs the
 * transfer program with "T" and waits, clearing sendBusy once no program runs. The work images are
 * deleted only after a successful transfer, or after saveConvertedImage has copied the image.
 */
#include "logo_preparation/core/transfer.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "logo_preparation/core/settings.h"
#include "logo_preparation/core/work_files.h"
#include "platform/interrupt_retry.h"
#include "platform/message_box.h"

// The child gets the caller's environment through this POSIX global.
extern char** environ;

namespace logo_preparation {

std::string ProgramEnd::describe() const
{
    // The checks run in order: Cancel first, then the signal, then the exit status.
    if (cancelled)
        return "was ended by Cancel";
    if (signal != 0)
        return "was ended by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
    return "exited with status " + std::to_string(exitStatus);
}

platform::Result<pid_t> startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    // posix_spawn does not search PATH, and a relative path would depend on the current folder, so
    // it is refused here with EINVAL.
    if (!program.is_absolute())
        return platform::Error{EINVAL, program.string() + " is not a full path", EINVAL};
    // argv[0] is the program path. The strings in texts must outlive argv, which points into their
    // buffers and ends with a null pointer.
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn returns its error number instead of setting errno, so that number is handed to
    // systemError.
    int spawned = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0)
        return platform::systemError("cannot start " + program.string(), spawned);
    return child;
}

platform::Result<ProgramEnd> waitForProgram(pid_t process)
{
    int status = 0;
    // waitpid is retried when interrupted by a signal. Once it returns, the child is reaped and
    // leaves no zombie.
    if (platform::retryOnInterrupt([&] { return ::waitpid(process, &status, 0); }) < 0)
        return platform::systemError("cannot wait for process " + std::to_string(process));
    ProgramEnd end;
    // Exactly one of signal or exitStatus is set; the other stays 0.
    if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    else
        end.exitStatus = WEXITSTATUS(status);
    return end;
}

platform::Result<ProgramEnd> runProgramAndWait(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments)
{
    auto started = startProgram(program, arguments);
    if (!started)
        return started.error();
    return waitForProgram(*started);
}

std::filesystem::path transferProgramIn(const std::filesystem::path& programFolder)
{
    // Without a current folder a relative folder stays relative, and the
    // program is then refused by name rather than ending the caller.
    std::error_code error;
    // absolute needs the current folder. If that lookup fails, the relative path is returned, and
    // startProgram then refuses it with an error.
    auto program = std::filesystem::absolute(programFolder / file_name::TransferProgram, error);
    return error ? programFolder / file_name::TransferProgram : program;
}

platform::Result<SendReport> sendConvertedImage(LogoPreparationState& state,
                                                const std::filesystem::path& transferProgram,
                                                const ProgramWait& wait)
{
    state.transferFilePath = state.programFolder / file_name::HandOver;
    // The old file is removed first, so a failed copy leaves no earlier hand-over file that could
    // be taken for the new logo.
    if (auto removed = removeIfPresent(state.transferFilePath); !removed)
        return removed.error();
    if (auto copied = copyToWorkFile(state.programFolder / file_name::MemoryImage, state.transferFilePath); !copied)
        return copied.error();
    // sendBusy is set only after the copy succeeded. In a QV mode it stays true when the function
    // returns.
    state.sendBusy = true;

    SendReport report;
    if (state.isQvMode()) {
        // A QV mode returns here before any program starts, leaving the hand-over file and the
        // work images for the caller.
        if (auto written = writeResultKey(state.programFolder, true); !written)
            return written.error();
        report.end = SendEnd::LeftForCaller;
        return report;
    }
    auto started = startProgram(transferProgram, {"T"});
    if (!started) {
        // Nothing runs: the main window's Cancel must work again.
        state.sendBusy = false;
        platform::messageBox("Shell regist NG!", "Can't start Exe", platform::mb::OkCancel | platform::mb::IconStop);
        report.end = SendEnd::StartFailed;
        return report;
    }
    // A supplied wait may keep a window responsive and report Cancel; without one the call blocks
    // in waitForProgram.
    auto ran = wait ? wait(*started) : waitForProgram(*started);
    // It is cleared before the error check, so even a failed wait frees the main window's Cancel.
    state.sendBusy = false;
    if (!ran)
        return ran.error();
    report.transfer = *ran;
    if (!report.transfer.succeeded()) {
        // The logo did not reach the register: "Image.cnv" stays for another
        // try, and an unattended caller must not find an old success.
        report.end = report.transfer.cancelled ? SendEnd::Cancelled : SendEnd::TransferFailed;
        if (state.startMode() != StartMode::Interactive)
            if (auto written = writeResultKey(state.programFolder, false); !written)
                report.problem = written.error().message;
        return report;
    }
    if (auto deleted = deleteWorkImages(state.programFolder); !deleted)
        report.problem = deleted.error().message;
    return report;
}

std::string transferCancelledText(const std::filesystem::path& transferProgram,
                                  const std::filesystem::path& programFolder)
{
    return "The logo was not sent: the transfer was cancelled and the transfer program " + transferProgram.string() +
           " was ended.\n" + "The converted logo stays in " + (programFolder / file_name::MemoryImage).string() +
           " for another try.";
}

std::string transferFailureText(const std::string& why, const std::filesystem::path& programFolder)
{
    return "The logo was not sent: " + why + ".\n" + "Its log " +
           (programFolder / file_name::TransferLog).string() + " tells why.\n" +
           "The converted logo stays in " + (programFolder / file_name::MemoryImage).string() +
           " until the next conversion.";
}

platform::Result<std::optional<std::string>> saveConvertedImage(const LogoPreparationState& state,
                                                                const std::filesystem::path& target)
{
    if (auto copied = copyToUserFile(state.programFolder / file_name::MemoryImage, target); !copied)
        return copied.error();
    std::optional<std::string> problem;
    if (auto deleted = deleteWorkImages(state.programFolder); !deleted)
        problem = deleted.error().message;
    return problem;
}

} // namespace logo_preparation
