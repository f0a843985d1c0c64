#pragma once
// The state that every part of the logo preparation program shares, one
// struct owned by the program and passed by reference, and the start-up
// rules: the program folder, the command-line verbs of the unattended runs
// and the result key reset at every start.
#include <filesystem>
#include <string>
#include <string_view>

#include "logo_preparation/core/machine_info.h"
#include "platform/result.h"

namespace logo_preparation {

namespace job_kind {
constexpr int None = 0;
constexpr int Send = 1002;    // send a logo to the register
constexpr int Convert = 2100; // convert a picture into a register data file
} // namespace job_kind

namespace dialog_mode {
constexpr int NoticeSendCancelled = 1;
constexpr int NoticeConvertCancelled = 2;
constexpr int PreviewSend = 4;
constexpr int PreviewConvert = 5;
constexpr int ConfirmSend = 10;
constexpr int ConfirmConvert = 20;
} // namespace dialog_mode

// How the program was started: interactively, or unattended by one of the
// three verbs (compared exactly, case included, after trimming blanks).
enum class StartMode { Interactive, ChildSendUncnd, ChildSendUncndQV, ChildSendUncndQVbyDF };

// How the last job ended; an unattended run ends with exit status 0 only
// when its job is Done.
enum class JobEnd { NotRun, Done, Cancelled, Failed };

struct LogoPreparationState {
    std::filesystem::path programFolder;  // the program file's folder; every file lives here
    std::string startArguments;           // the command line, trimmed
    int jobKind = job_kind::None;
    int logoNumber = 0;                   // 1 or 2: which logo the job prepares
    bool sendBusy = false;                // from the hand-over copy until the transfer program ended
    std::filesystem::path transferFilePath; // the hand-over file
    int imageLogoNum = 0;                 // logos of the selected machine (1, or two for any other value)
    std::string helpFileName;             // of the selected machine, without folder
    int mainWindowReady = 0;              // 1 once the main window has loaded
    bool savedCancelEnabled = false;      // Cancel's state before a job locked the main window
    int dialogMode = 0;                   // how the confirm/notice or preview window is shown
    bool dialogResult = false;            // the user accepted that window
    std::filesystem::path sourcePicturePath;
    MachineInfo machine;                  // the selected machine (MachineInfoPath and geometry)
    JobEnd jobEnd = JobEnd::NotRun;
    std::string jobProblem;               // why the last job did not end Done, for a person

    StartMode startMode() const;
    bool isQvMode() const;  // the two unattended modes that report through the result key
};

// The command-line arguments (after the program name) joined by blanks,
// with leading and trailing blanks removed.
std::string startArgumentsOf(int argc, const char* const* argv);

StartMode startModeOf(std::string_view startArguments);

// The state at start for this program folder and command line.
LogoPreparationState initialState(const std::filesystem::path& programFolder, std::string startArguments);

} // namespace logo_preparation
