/*
 * Starts the program. startGlimmet resets the result key to false, checks the settings files,
 * takes the single-instance lock, and builds the main window under a splash window. It then clears
 * work files left by an earlier run. runOrShow either shows the window or, for a command-line
 * verb, runs the first operation's job and destroys the window. unattendedExitStatus turns the
 * job's end in the state into an exit status. refuseWithoutDisplay covers starts that have no
 * display.
 */
#include "logo_preparation/app/glimmet_program.h"

#include <QComboBox>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>

#include "logo_preparation/app/text_windows.h"
#include "logo_preparation/core/settings.h"
#include "logo_preparation/core/transfer.h"
#include "logo_preparation/core/work_files.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"

namespace logo_preparation {
namespace {

// Caption for boxes shown at start, including those shown before the loaded texts are used.
constexpr const char* ProgramTitle = "Glimmet for Kestrin";

// F1 opens the help page of the machine selected at start, whichever
// machine is chosen later.
void installApplicationHelp(GlimmetProgram& program)
{
    // Fixed once here, so later machine changes in the state do not move F1.
    program.applicationHelp = program.state.programFolder / program.state.helpFileName;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), program.window.get());
    // The shortcut is a child of the window, which the program owns, so the captured pointer is
    // not used after the program is gone.
    auto* raw = &program;
    QObject::connect(shortcut, &QShortcut::activated, program.window.get(), [raw] {
        auto page = helpPagePath(raw->state.programFolder, raw->applicationHelp.filename().string());
        // When no help page can be found, the user is told which file failed instead.
        if (page)
            platform::openHelpWindow(*page);
        else
            platform::messageBox("Cannot open the help file " + raw->applicationHelp.string() + ".",
                                 raw->texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
    });
}

} // namespace

int refuseWithoutDisplay(const std::filesystem::path& programFolder, const std::string& startArguments,
                         const std::string& reason)
{
    const char* separator = startArguments.empty() ? "" : " ";
    std::fprintf(stderr, "Glimmet%s%s: %s\n", separator, startArguments.c_str(), reason.c_str());
    // An interactive start never writes the key here. Only a verb run records false, and the
    // status is 1 either way.
    if (startModeOf(startArguments) == StartMode::Interactive)
        return 1;
    if (auto reset = writeResultKey(programFolder, false); !reset)
        std::fprintf(stderr, "Glimmet %s: the result key cannot be reset (%s)\n", startArguments.c_str(),
                     reset.error().message.c_str());
    return 1;
}

std::unique_ptr<GlimmetProgram> startGlimmet(StartOptions options)
{
    auto folder = options.programFolder;
    // Before the check for a second copy, which resets the key too: a
    // caller must never read the success of an earlier run.
    auto reset = writeResultKey(folder, false);
    // Unreadable settings end every start. A verb run reports on standard error, while an
    // interactive run shows a box.
    if (auto readable = checkSettingsFiles(folder); !readable) {
        if (startModeOf(options.startArguments) != StartMode::Interactive)
            std::fprintf(stderr, "Glimmet %s: %s; the run stops here.\n", options.startArguments.c_str(),
                         readable.error().message.c_str());
        else
            platform::messageBox(readable.error().message, ProgramTitle,
                                 platform::mb::Ok | platform::mb::IconExclamation);
        return nullptr;
    }
    // A key that cannot be reset stops a verb run, whose caller depends on the key. An interactive
    // run only warns and goes on.
    if (!reset) {
        if (startModeOf(options.startArguments) != StartMode::Interactive) {
            std::fprintf(stderr, "Glimmet %s: the result key cannot be reset (%s); the run stops here.\n",
                         options.startArguments.c_str(), reset.error().message.c_str());
            return nullptr;
        }
        platform::messageBox(reset.error().message, ProgramTitle, platform::mb::Ok | platform::mb::IconExclamation);
    }

    // The window starts null and the help path empty. The SingleInstance made from instanceName
    // decides below whether this copy may run.
    auto program = std::make_unique<GlimmetProgram>(GlimmetProgram{
        initialState(folder, options.startArguments), MessageTexts::inProgramFolder(folder),
        std::move(options.converter), std::make_unique<platform::SingleInstance>(options.instanceName), nullptr, {}});
    const bool verbRun = startModeOf(program->state.startArguments) != StartMode::Interactive;
    // An unusable lock folder is reported on standard error and in a box, even for a verb run.
    if (program->instance->outcome() == platform::SingleInstance::Outcome::FolderUnusable) {
        // Not a second copy: the folder is named, with what is wrong with it.
        const std::string& problem = program->instance->problem();
        std::fprintf(stderr, "Glimmet%s%s: %s\n", verbRun ? " " : "", program->state.startArguments.c_str(),
                     problem.c_str());
        platform::messageBox("Glimmet cannot start: " + problem + ".", ProgramTitle,
                             platform::mb::Ok | platform::mb::IconStop);
        return nullptr;
    }
    // The box is shown in both modes. A verb run also writes to standard error.
    if (!program->instance->acquired()) {
        if (verbRun)
            std::fprintf(stderr, "Glimmet %s: another copy is running\n", program->state.startArguments.c_str());
        platform::messageBox(program->texts.message(dialog_code::WarningMessage, 6), ProgramTitle, platform::mb::Ok);
        return nullptr;
    }
    // A converter given in the options takes precedence over the library in the program folder.
    if (!program->converter)
        program->converter = std::make_unique<SarvixLibrary>(SarvixLibrary::fileIn(folder));
    auto transferProgram = options.transferProgram.empty() ? transferProgramIn(folder) : options.transferProgram;

    {
        // The splash window lives only for this block, so it closes once the main window is built.
        SplashWindow splash(program->texts);
        splash.showProgressText(QString::fromStdString(program->texts.message(dialog_code::MessageDialog, 4)));
        program->state.sendBusy = false;
        program->window = std::make_unique<MainWindow>(program->state, JobServices{*program->converter, transferProgram},
                                                       program->texts);
        // The cancel button stays disabled until a job is running.
        program->window->cancelButton()->setEnabled(false);
        installApplicationHelp(*program);
    }
    // Only the copy that runs clears what an earlier run left, work files
    // that a killed write left under a temporary name included.
    if (auto removed = removeIfPresent(folder / file_name::StaleLink); !removed)
        platform::messageBox(removed.error().message, program->texts.windowTitle(),
                             platform::mb::Ok | platform::mb::IconExclamation);
    // This runs only after the lock is held, so another running copy's temporaries are never
    // touched.
    platform::removeLeftTemporaries(folder);
    return program;
}

bool runOrShow(GlimmetProgram& program)
{
    if (program.state.startMode() != StartMode::Interactive) {
        // Selects the first operation and runs its job. The window is destroyed afterwards, but
        // the state stays for unattendedExitStatus.
        program.window->comboClick(0);
        program.window->okClick();
        program.window.reset();
        return true;
    }
    program.window->show();
    program.window->operationList()->setFocus();
    return false;
}

int unattendedExitStatus(const GlimmetProgram& program)
{
    if (program.state.jobEnd == JobEnd::Done)
        return 0;
    // A missing reason falls back on the job's end: NotRun versus any other end that is not Done.
    std::string why = program.state.jobProblem;
    if (why.empty())
        why = program.state.jobEnd == JobEnd::NotRun ? "no operation could be run" : "the job did not end";
    std::fprintf(stderr, "Glimmet %s: %s\n", program.state.startArguments.c_str(), why.c_str());
    return 1;
}

} // namespace logo_preparation
