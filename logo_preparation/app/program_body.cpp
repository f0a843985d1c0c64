// Glimmet's body, loaded by the program file once a verb run's result key
// is reset: its windows.
#include <QApplication>
#include <filesystem>

#include "logo_preparation/app/glimmet_program.h"
#include "logo_preparation/app/unseen_windows.h"
#include "logo_preparation/app/window_placement.h"
#include "platform/display.h"
#include "platform/program_body.h"
#include "platform/qt/qt_platform.h"
#include "platform/runtime_folder.h"
#include "platform/test_stop.h"

int ecr_program_body(int argc, char** argv)
{
    // The folder is looked up from the address of startGlimmet inside the running binary, and it
    // is used only by the refusals below.
    const auto folder = platform::programFolderOf(reinterpret_cast<const void*>(&logo_preparation::startGlimmet));
    const std::string startArguments = logo_preparation::startArgumentsOf(argc, argv);
    // Even a verb run waits for a person (its dialogs, the preview).
    auto display = platform::chooseDisplay(argc, argv, false);
    // An unusable display is refused before QApplication is built, with the folder, the start
    // arguments and the chooser's reason.
    if (!display.usable)
        return logo_preparation::refuseWithoutDisplay(folder, startArguments, display.reason);
    platform::stopHereForTests("display");
    QApplication application(argc, argv);
    // The display is checked again once QApplication exists, and a failure takes the same refusal.
    if (!platform::confirmDisplay(display))
        return logo_preparation::refuseWithoutDisplay(folder, startArguments, display.reason);
    platform::installQtPlatform(display);
    platform::stopHereForTests("application");
    // On an offscreen display each modal window goes to answerUnseenWindow instead of waiting for
    // a person.
    if (display.offscreen)
        logo_preparation::setModalHook(logo_preparation::answerUnseenWindow);
    logo_preparation::StartOptions options;
    options.programFolder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    options.startArguments = startArguments;
    auto program = logo_preparation::startGlimmet(std::move(options));
    if (!program)
        return 1;
    // True from runOrShow means the run has ended without the event loop, and the program's
    // unattended status becomes the exit code; otherwise the event loop runs until the last window
    // closes.
    if (logo_preparation::runOrShow(*program))
        return logo_preparation::unattendedExitStatus(*program);
    application.setQuitOnLastWindowClosed(true);
    return application.exec();
}
