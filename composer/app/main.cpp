// Quorvel, the logo composer.
#include <QApplication>
#include <QScreen>
#include <filesystem>

#include "composer/app/quorvel_program.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv)
{
    // Reads the font configuration while the application starts.
    composer::FirstFramePreparation firstFrame;
    QApplication application(argc, argv);
    platform::installQtPlatform();
    // Once the substitutes are known.
    firstFrame.applicationReady();
    auto composer = composer::startQuorvel(QCoreApplication::applicationDirPath().toStdString(),
                                           std::filesystem::current_path(),
                                           QGuiApplication::primaryScreen()->geometry().width(), firstFrame);
    // The helper uses the application: it ends first.
    firstFrame.finish();
    if (!composer)
        return 0;
    QObject::connect(composer->form.get(), &composer::QuorvelMainForm::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(composer->zoom.get(), &composer::ZoomViews::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    composer->form->show();
    return application.exec();
}
