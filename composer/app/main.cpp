// Quorvel, the logo composer.
#include <QApplication>
#include <QScreen>
#include <filesystem>

#include "composer/app/quorvel_program.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
    auto composer = composer::startQuorvel(QCoreApplication::applicationDirPath().toStdString(),
                                           std::filesystem::current_path(),
                                           QGuiApplication::primaryScreen()->geometry().width());
    if (!composer)
        return 0;
    QObject::connect(composer->form.get(), &composer::QuorvelMainForm::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(composer->zoom.get(), &composer::ZoomViews::programEnded, &application,
                     [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    composer->form->show();
    return application.exec();
}
