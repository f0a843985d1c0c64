// Quorvel, the logo composer: one copy at a time, on a screen at least 800
// pixels wide.
#include <QApplication>
#include <QScreen>
#include <filesystem>

#include "composer/app/quorvel_main_form.h"
#include "composer/core/messages.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
    platform::SingleInstance instance("Quorvel");
    if (!instance.acquired()) {
        composer::showMessage(composer::message::CanNotGoTwice);
        return 0;
    }
    composer::QjState qj;
    composer::QuorvelMainForm form(qj, QCoreApplication::applicationDirPath().toStdString(),
                                   std::filesystem::current_path());
    if (!form.load(QGuiApplication::primaryScreen()->geometry().width()))
        return 0;
    QObject::connect(&form, &composer::QuorvelMainForm::programEnded, &application, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    form.show();
    return application.exec();
}
