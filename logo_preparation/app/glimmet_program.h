#pragma once
// Starting the logo preparation program: the result key reset, one running
// copy, the splash window while the main window loads, then either the main
// window for the user or one unattended send job run by a command-line verb.
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "logo_preparation/app/main_window.h"
#include "platform/qt/single_instance.h"

namespace logo_preparation {

struct StartOptions {
    std::filesystem::path programFolder;
    std::string startArguments;              // already trimmed
    std::unique_ptr<LogoConverter> converter; // nothing: the library of the program folder
    std::filesystem::path transferProgram;    // empty: the transfer program of the program folder
    QString instanceName = "Glimmet";         // the lock of the running copy
};

struct GlimmetProgram {
    LogoPreparationState state;
    MessageTexts texts;
    std::unique_ptr<LogoConverter> converter;
    std::unique_ptr<platform::SingleInstance> instance;
    std::unique_ptr<MainWindow> window;
    std::filesystem::path applicationHelp; // the page F1 opens: the default machine's
};

// Ends a start that has no display to show its windows on: a verb run, whose
// dialogs need a person, leaves "false" in the result key. Returns the exit
// status (1), after telling why on standard error.
int refuseWithoutDisplay(const std::filesystem::path& programFolder, const std::string& startArguments,
                         const std::string& reason);

// Loads the main window without showing it; nothing when another copy runs
// (the user has been told).
std::unique_ptr<GlimmetProgram> startGlimmet(StartOptions options);

// With a command-line verb: runs the send job of the first operation and
// returns true (the program then ends). Otherwise shows the main window and
// returns false.
bool runOrShow(GlimmetProgram& program);

// The exit status of an unattended run: 0 when its job ended Done;
// otherwise 1, after telling why on standard error (a caller that reads
// only the status and the result key learns of every failure).
int unattendedExitStatus(const GlimmetProgram& program);

} // namespace logo_preparation
