#include "command_sender/app/program_start.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <memory>

#include "command_sender/app/main_window.h"
#include "command_sender/core/command_line.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/qv_dll_library.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/qt/stop_requests.h"
#include "platform/runtime_folder.h"
#include "platform/stop_signals.h"

namespace command_sender::app {
namespace {

// Stands in for a communication library that could not be loaded: it fails
// to initialise, so the program ends with the library's message.
class MissingQvLibrary final : public QvLibraryInterface {
public:
    std::int32_t InitQV(std::int16_t) override { return -1; }
    std::int32_t EndQV() override { return -1; }
    std::int32_t CnvDataLoad() override { return -1; }
    std::int32_t GetReturnCode() override { return -1; }
    std::int32_t SetHwndShm(std::int32_t, std::int32_t) override { return -1; }
    std::int32_t SetCmdfnmShm(const char*, std::int16_t) override { return -1; }
    std::int32_t SetCtrlBreak() override { return -1; }
    std::int32_t OpenComm(const char*) override { return -1; }
    std::int32_t SendModem(const char*) override { return -1; }
    std::int32_t ChkConnect() override { return -1; }
    std::int32_t SetHcomShm() override { return -1; }
    std::int32_t SetMMPidShm(std::int32_t) override { return -1; }
    std::int32_t CloseComm() override { return -1; }
};

std::filesystem::path programFolder()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
    }
}

// A batch run tells its outcome through its exit status; an interactive run
// ends as the window's event loop did. A run that was asked to end never
// ends with success: it was cut, whatever it had finished by then.
int endOfRun(const SysSub& sys, const std::vector<std::string>& arguments, int interactiveStatus)
{
    std::string why;
    int status = interactiveStatus;
    if (isBatchRun(arguments))
        status = batchExitStatus(sys, why);
    if (sys.stopSignal != 0) {
        why = "ended by " + signalName(sys.stopSignal) + (why.empty() ? "" : "; " + why);
        if (status == BatchSucceeded)
            status = BatchFailed;
    }
    if (status != BatchSucceeded && !why.empty())
        std::fprintf(stderr, "Parvane: %s\n", why.c_str());
    return status;
}

} // namespace

int refuseStart(int argc, char** argv, const std::string& reason, bool showBox)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool quiet = parseCommandLine(arguments).quiet;
    std::fprintf(stderr, "Parvane: %s\n", reason.c_str());
    if (showBox && !quiet)
        platform::messageBox("Parvane cannot start: " + reason + ".", "Parvane", platform::mb::IconStop);
    if (!isBatchRun(arguments))
        return 1;
    // Perhaps before the application exists: the folder comes from the
    // program file.
    SysSub sys = makeSysSub(platform::programFolderOf(reinterpret_cast<const void*>(&refuseStart)), {});
    sys.ShowMessages = !quiet;
    recordOutcome(sys, msg::RuntimeError);
    return endOfRun(sys, arguments, 1);
}

int refuseSecondCopy(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::fprintf(stderr, "Parvane: another copy is running\n");
    if (!isBatchRun(arguments))
        return 0;
    // The first copy's run goes on untouched; the caller of this one learns
    // from the exit status, and with /F or /P from "error.txt", that nothing
    // was sent.
    SysSub sys = makeSysSub(programFolder(), {});
    sys.ShowMessages = !parseCommandLine(arguments).quiet;
    recordOutcome(sys, msg::AlreadyRunning);
    return endOfRun(sys, arguments, 0);
}

int runProgram(QApplication& application, int argc, char** argv)
{
    const std::filesystem::path folder = programFolder();
    auto tempFile = platform::commandTempFilePath();
    if (!tempFile) {
        std::fprintf(stderr, "Parvane: %s\n", tempFile.error().message.c_str());
        return 1;
    }
    // What a killed copy's whole-file writes left (error.txt, the settings,
    // the command file) goes now, not at those files' next write.
    platform::removeLeftTemporaries(folder);
    platform::removeLeftTemporaries(tempFile->parent_path());
    SysSub sys = makeSysSub(folder, *tempFile);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    sys.unattended = isBatchRun(arguments);
    // Asked to end before anything of the transfer exists: nothing to undo.
    if (const int signal = platform::stopSignal(); signal != 0) {
        sys.stopSignal = signal;
        if (sys.unattended) {
            sys.ShowMessages = !parseCommandLine(arguments).quiet;
            recordOutcome(sys, msg::TransferStopped);
        }
        return endOfRun(sys, arguments, 1);
    }

    std::unique_ptr<QvLibraryInterface> library;
    if (auto loaded = QvDll::load(qvDllPath(folder))) {
        library = std::move(*loaded);
    } else {
        std::fprintf(stderr, "Parvane: %s\n", loaded.error().message.c_str());
        library = std::make_unique<MissingQvLibrary>();
    }
    SystemClock clock;
    AppContext context{sys, *library, clock};

    MainWindow window(context, arguments);
    // From here to the window's close the end runs through the window: a
    // start under way (the library and its worker) finishes first.
    auto stopRequests = platform::StopRequests::watch([&sys, &window](int signal) {
        sys.stopSignal = signal;
        window.endOnStopRequest();
    });
    if (!stopRequests)
        std::fprintf(stderr, "Parvane: %s; a stop leaves the transfer's objects behind\n",
                     stopRequests.error().message.c_str());
    switch (window.load()) {
    case LoadOutcome::EndNow:
        return endOfRun(sys, arguments, 1);
    case LoadOutcome::Closed:
        window.close();
        return endOfRun(sys, arguments, 1);
    case LoadOutcome::Ready:
        break;
    }
    window.show();
    const int status = application.exec();
    return endOfRun(sys, arguments, status);
}

} // namespace command_sender::app
