// Glimmet, the logo preparation program.
#include <QApplication>
#include <filesystem>

#include "logo_preparation/app/glimmet_program.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
    glimmet::StartOptions options;
    options.programFolder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    options.startArguments = glimmet::startArgumentsOf(argc, argv);
    auto program = glimmet::startGlimmet(std::move(options));
    if (!program)
        return 1;
    if (glimmet::runOrShow(*program))
        return glimmet::unattendedExitStatus(*program);
    application.setQuitOnLastWindowClosed(true);
    return application.exec();
}
