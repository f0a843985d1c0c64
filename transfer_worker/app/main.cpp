// QV_RS: the transfer worker. It opens the shared objects of a transfer and
// waits for the communication library's requests.
#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/display.h"
#include "platform/qt/qt_platform.h"
#include "transfer_worker/app/caller_watch.h"
#include "transfer_worker/app/termination.h"
#include "transfer_worker/app/worker_window.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    // The library starts the worker for a transfer, which needs nobody at
    // the screen: without a display its window is drawn off screen.
    auto display = platform::chooseDisplay(argc, argv, true);
    if (!display.usable) {
        std::fprintf(stderr, "QV_RS: %s\n", display.reason.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    platform::confirmDisplay(display); // unattended: off screen when the display refused Qt
    platform::installQtPlatform(display);
    // Without it a SIGTERM ends the program in the middle of a run, the
    // port left in exclusive mode; the run's end is then lost too.
    const auto termination = transfer_worker::app::Termination::install();
    if (!termination)
        std::fprintf(stderr, "QV_RS: cannot handle SIGTERM, SIGINT and SIGHUP: %s\n", std::strerror(errno));
    transfer_worker::app::watchCallerProcess();
    std::error_code error;
    transfer_worker::app::WorkerWindow window(std::filesystem::current_path(error));
    if (!window.create()) {
        std::fprintf(stderr, "QV_RS: no window for the requests: %s\n", window.failure().c_str());
        return 1;
    }
    window.frame().show();
    return application.exec();
}
