#include "logo_preparation/core/transfer.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include "logo_preparation/core/settings.h"
#include "logo_preparation/core/work_files.h"
#include "platform/message_box.h"

extern char** environ;

namespace glimmet {

platform::Result<int> runProgramAndWait(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments)
{
    if (!program.is_absolute())
        return platform::Error{EINVAL, program.string() + " is not a full path", EINVAL};
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    int spawned = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0)
        return platform::systemError("cannot start " + program.string(), spawned);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return platform::systemError("cannot wait for " + program.string());
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::filesystem::path transferProgramIn(const std::filesystem::path& programFolder)
{
    return std::filesystem::absolute(programFolder / file_name::TransferProgram);
}

platform::Result<SendReport> sendConvertedImage(LogoPreparationState& state,
                                                const std::filesystem::path& transferProgram)
{
    state.transferFilePath = state.programFolder / file_name::HandOver;
    if (auto removed = removeIfPresent(state.transferFilePath); !removed)
        return removed.error();
    if (auto copied = copyReplacing(state.programFolder / file_name::MemoryImage, state.transferFilePath); !copied)
        return copied.error();
    state.sendBusy = true;

    SendReport report;
    if (state.isQvMode()) {
        if (auto written = writeResultKey(state.programFolder, true); !written)
            return written.error();
        report.end = SendEnd::LeftForCaller;
        return report;
    }
    auto ran = runProgramAndWait(transferProgram, {"T"});
    // Nothing runs any more, whichever way the start went: the main
    // window's Cancel must work again.
    state.sendBusy = false;
    if (!ran) {
        platform::messageBox("Shell regist NG!", "Can't start Exe", platform::mb::OkCancel | platform::mb::IconStop);
        report.end = SendEnd::StartFailed;
        return report;
    }
    report.exitStatus = *ran;
    if (auto deleted = deleteWorkImages(state.programFolder); !deleted)
        report.problem = deleted.error().message;
    return report;
}

platform::Status saveConvertedImage(const LogoPreparationState& state, const std::filesystem::path& target)
{
    if (auto copied = copyReplacing(state.programFolder / file_name::MemoryImage, target); !copied)
        return copied;
    return deleteWorkImages(state.programFolder);
}

} // namespace glimmet
