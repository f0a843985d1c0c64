// Parvane's body, loaded by the program file once the run's outcome is
// reset: its windows. One copy per user; a second copy ends at once.
#include <QApplication>
#include <cstdio>

#include "command_sender/app/program_start.h"
#include "command_sender/core/command_line.h"
#include "command_sender/core/outcome_reset.h"
#include "platform/display.h"
#include "platform/program_body.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"
#include "platform/stop_signals.h"
#include "platform/test_stop.h"

int ecr_program_body(int argc, char** argv)
{
    auto display = platform::chooseDisplay(argc, argv, command_sender::runsUnattended(argc, argv));
    if (!display.usable)
        return command_sender::app::refuseStart(argc, argv, display.reason, false);
    platform::stopHereForTests("display");
    QApplication application(argc, argv);
    if (!platform::confirmDisplay(display))
        return command_sender::app::refuseStart(argc, argv, display.reason, false);
    platform::installQtPlatform(display);
    // Until here a stop signal ends the program at once: it has made nothing
    // yet that outlives it but "error.txt", which holds no old outcome any
    // more. From the lock file on, the run ends its own way.
    if (const auto caught = platform::catchStopSignals(); !caught)
        std::fprintf(stderr, "Parvane: %s; a stop leaves the transfer's objects behind\n",
                     caught.error().message.c_str());
    platform::stopHereForTests("application");
    platform::SingleInstance instance(QStringLiteral("Parvane"));
    if (instance.outcome() == platform::SingleInstance::Outcome::FolderUnusable)
        return command_sender::app::refuseStart(argc, argv, instance.problem(), true);
    if (!instance.acquired())
        return command_sender::app::refuseSecondCopy(argc, argv);
    platform::stopHereForTests("single-copy");
    return command_sender::app::runProgram(application, argc, argv);
}
