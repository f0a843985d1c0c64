#include "command_sender/app/program_start.h"

#include <QApplication>
#include <cstdio>
#include <memory>

#include "command_sender/app/main_window.h"
#include "command_sender/core/qv_dll_library.h"
#include "platform/runtime_folder.h"

namespace parvane::app {
namespace {

// Stands in for a communication library that could not be loaded: it fails
// to initialise, so the program ends with the library's message.
class MissingQvLibrary final : public QvLibrary {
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

} // namespace

int runProgram(QApplication& application, int argc, char** argv)
{
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    auto tempFile = platform::commandTempFilePath();
    if (!tempFile) {
        std::fprintf(stderr, "Parvane: %s\n", tempFile.error().message.c_str());
        return 1;
    }
    SysSub sys = makeSysSub(folder, *tempFile);

    std::unique_ptr<QvLibrary> library;
    if (auto loaded = QvDll::load(qvDllPath(folder))) {
        library = std::move(*loaded);
    } else {
        std::fprintf(stderr, "Parvane: %s\n", loaded.error().message.c_str());
        library = std::make_unique<MissingQvLibrary>();
    }
    SystemClock clock;
    AppContext context{sys, *library, clock};

    std::vector<std::string> arguments(argv + 1, argv + argc);
    MainWindow window(context, arguments);
    switch (window.load()) {
    case LoadOutcome::EndNow:
        return 1;
    case LoadOutcome::Closed:
        window.close();
        return 1;
    case LoadOutcome::Ready:
        break;
    }
    window.show();
    return application.exec();
}

} // namespace parvane::app
