// Glimmet, the logo preparation program.
#include <QApplication>
#include <filesystem>

#include "logo_preparation/app/glimmet_program.h"
#include "logo_preparation/app/unseen_windows.h"
#include "logo_preparation/app/window_placement.h"
#include "platform/display.h"
#include "platform/qt/qt_platform.h"
#include "platform/runtime_folder.h"

int main(int argc, char** argv)
{
    // Even a verb run waits for a person (its dialogs, the preview).
    const auto display = platform::chooseDisplay(argc, argv, false);
    if (!display.usable)
        return logo_preparation::refuseWithoutDisplay(
            platform::programFolderOf(reinterpret_cast<const void*>(&logo_preparation::startGlimmet)),
            logo_preparation::startArgumentsOf(argc, argv), display.reason);
    QApplication application(argc, argv);
    platform::installQtPlatform(display);
    if (display.offscreen)
        logo_preparation::setModalHook(logo_preparation::answerUnseenWindow);
    logo_preparation::StartOptions options;
    options.programFolder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    options.startArguments = logo_preparation::startArgumentsOf(argc, argv);
    auto program = logo_preparation::startGlimmet(std::move(options));
    if (!program)
        return 1;
    if (logo_preparation::runOrShow(*program))
        return logo_preparation::unattendedExitStatus(*program);
    application.setQuitOnLastWindowClosed(true);
    return application.exec();
}
