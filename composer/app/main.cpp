// Quorvel, the logo composer.
#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "composer/app/quorvel_program.h"
#include "platform/display.h"
#include "platform/qt/qt_platform.h"
#include "platform/runtime_folder.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    // The composer is all windows: without a display it has nothing to do.
    auto display = platform::chooseDisplay(argc, argv, false);
    if (!display.usable) {
        std::fprintf(stderr, "Quorvel: %s\n", display.reason.c_str());
        return 1;
    }
    // Reads the font configuration while the application starts.
    composer::FirstFramePreparation firstFrame;
    QApplication application(argc, argv);
    if (!platform::confirmDisplay(display)) {
        firstFrame.finish();
        std::fprintf(stderr, "Quorvel: %s\n", display.reason.c_str());
        return 1;
    }
    platform::installQtPlatform(display);
    // Once the substitutes are known.
    firstFrame.applicationReady();
    int refusedStatus = 0;
    auto composer = composer::startQuorvel(QCoreApplication::applicationDirPath().toStdString(),
                                           platform::currentFolder(),
                                           QGuiApplication::primaryScreen()->geometry().width(), firstFrame,
                                           &refusedStatus);
    // The helper uses the application: it ends first.
    firstFrame.finish();
    if (!composer)
        return refusedStatus;
    QObject::connect(composer->form.get(), &composer::QuorvelMainForm::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(composer->zoom.get(), &composer::ZoomViews::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    composer->form->show();
    return application.exec();
}
