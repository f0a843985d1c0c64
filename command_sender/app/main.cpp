// Parvane: the command sender. One copy per user; a second copy ends at once.
#include <QApplication>

#include "command_sender/app/program_start.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::SingleInstance instance(QStringLiteral("Parvane"));
    if (!instance.acquired())
        return command_sender::app::refuseSecondCopy(argc, argv);
    platform::installQtPlatform();
    return command_sender::app::runProgram(application, argc, argv);
}
