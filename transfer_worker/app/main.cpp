// QV_RS: the transfer worker. It opens the shared objects of a transfer and
// waits for the communication library's requests.
#include <QApplication>
#include <filesystem>

#include "platform/qt/qt_platform.h"
#include "transfer_worker/app/worker_window.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
    std::error_code error;
    transfer_worker::app::WorkerWindow window(std::filesystem::current_path(error));
    if (!window.create())
        return 1;
    window.frame().show();
    return application.exec();
}
