// Glimmet, the logo preparation program.
#include <QApplication>
#include <filesystem>

#include "logo_preparation/app/glimmet_program.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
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
