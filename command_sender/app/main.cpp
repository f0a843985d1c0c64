// Parvane: the command sender. One copy per user; a second copy ends at once.
#include <QApplication>

#include "command_sender/app/program_start.h"
#include "platform/display.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"

int main(int argc, char** argv)
{
    const auto display = platform::chooseDisplay(argc, argv, command_sender::app::runsUnattended(argc, argv));
    if (!display.usable)
        return command_sender::app::refuseStart(argc, argv, display.reason, false);
    QApplication application(argc, argv);
    platform::installQtPlatform(display);
    platform::SingleInstance instance(QStringLiteral("Parvane"));
    if (instance.outcome() == platform::SingleInstance::Outcome::FolderUnusable)
        return command_sender::app::refuseStart(argc, argv, instance.problem(), true);
    if (!instance.acquired())
        return command_sender::app::refuseSecondCopy(argc, argv);
    return command_sender::app::runProgram(application, argc, argv);
}
