/*
 * Takes the main window from start to end: Form_Load moves to the program folder, loads the texts,
 * starts the communication library and resets the document, and the first Form_Activate loads the
 * conversion tables and reads the command line. On that first activation, a command file named
 * there is loaded into the editor and handed to the status window through CommandFilePath and
 * CommMode, and the main window then closes. Later activations only take a result the wizard left
 * in HeldEditorText. Form_Unload removes the temporary command file, asks about unsaved changes
 * and ends the library. The state these steps share lives in SysSub and MainWindowState.
 */
#include "command_sender/core/startup.h"

#include <algorithm>
#include <system_error>

#include "command_sender/core/command_line.h"
#include "command_sender/core/main_texts.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/text_file.h"
#include "platform/debug_log.h"

namespace command_sender {
namespace {

// The longest wait for the table load; the window runs its events and asks
// again every TableLoadPoll, so a quick load lets it go on at once.
constexpr std::chrono::milliseconds TableLoadWait{1000};
// With 1000 and 25 the wait is at most 40 slices of 25 ms, so GetReturnCode is asked at most 41
// times; the std::min in awaitTableLoad only shortens a last slice if the wait is not a multiple
// of the poll.
constexpr std::chrono::milliseconds TableLoadPoll{25};

} // namespace

MainWindowLife::MainWindowLife(SysSub& sys, MainWindowState& window, QvLibraryInterface& library, MainWindowView& view,
                               std::vector<std::string> arguments)
    : m_sys(sys), m_window(window), m_library(library), m_view(view),
      m_arguments(std::move(arguments))
{
}

LoadOutcome MainWindowLife::Form_Load()
{
    // The worker and relative paths of command files count from here.
    std::error_code error;
    // The error_code overload reports failure in error instead of throwing.
    std::filesystem::current_path(m_sys.programFolder, error);
    if (error) {
        showPlainMessage(m_sys, msg::RuntimeError, m_window.caption, error.message());
        // This happens before InitQV, so the program ends without the unload steps.
        return LoadOutcome::EndNow;
    }
    if (!LoadMainTexts(m_sys, m_window))
        return LoadOutcome::EndNow;
    if (m_library.InitQV(m_window.DebugFlag) != 0) {
        showPlainMessage(m_sys, msg::LibraryFailed, m_window.caption);
        // After a failed InitQV the window closes, and the unload steps run, which Closed tells
        // the caller.
        m_view.closeWindow();
        return LoadOutcome::Closed;
    }
    m_view.processEvents();
    m_window.Activated = false;
    m_sys.DocumentPath.clear();
    // The caption is built after DocumentPath is cleared, so it names an untitled document.
    m_window.caption = documentCaption(m_sys, m_window);
    m_view.setText("");
    m_sys.HeldEditorText.clear();
    m_window.Dirty = false;
    if (isBatchRun(m_arguments))
        m_view.moveOffScreen();
    return LoadOutcome::Ready;
}

// Returns false after closing the window when the setting cannot be written, so callers must stop
// at once.
bool MainWindowLife::writeTextConv(std::string_view value)
{
    if (writeSetting(m_sys, "Parvane Etc", "TextConv", value, m_window.caption))
        return true;
    m_view.closeWindow();
    return false;
}

void MainWindowLife::Form_Activate()
{
    // Each activation first resets TextConv to "0"; only the first activation may set it to "1"
    // afterwards, when the command line asks for it.
    if (!writeTextConv("0"))
        return;
    m_view.processEvents();
    if (!m_window.Activated) {
        firstActivation();
        return;
    }
    // A non-empty HeldEditorText is the wizard's result: it replaces the editor text once and is
    // cleared so a later activation does not load it again.
    if (!m_sys.HeldEditorText.empty()) {
        m_view.setText(m_sys.HeldEditorText);
        m_window.Dirty = false;
        m_sys.HeldEditorText.clear();
    }
}

bool MainWindowLife::endsOnStopRequest()
{
    if (m_sys.stopSignal == 0)
        return false;
    if (isBatchRun(m_arguments))
        showPlainMessage(m_sys, msg::TransferStopped, m_window.caption);
    m_view.closeWindow();
    return true;
}

void MainWindowLife::firstActivation()
{
    if (endsOnStopRequest())
        return;
    // This only starts the table load; its outcome is read through GetReturnCode in
    // awaitTableLoad.
    m_library.CnvDataLoad();
    m_view.processEvents();
    const std::int32_t result = awaitTableLoad();
    // The request may have come during the wait.
    if (endsOnStopRequest())
        return;
    if (result != 0) {
        // A -1 that is still there after the wait is shown as TablesBusy; any other non-zero code
        // is shown as the message of that number.
        showPlainMessage(m_sys, result == -1 ? msg::TablesBusy : result, m_window.caption);
        m_view.closeWindow();
        return;
    }
    // Set before the command line is read, so every later activation takes the HeldEditorText
    // branch even when this one ends early.
    m_window.Activated = true;
    const CommandLine line = parseCommandLine(m_arguments);
    m_sys.DocumentPath = line.path;
    m_sys.ShowMessages = !line.quiet;
    if (line.plainTextConversion && !writeTextConv("1"))
        return;
    if (trimBlanks(m_sys.DocumentPath).empty()) {
        // "/F" or "/P" alone: an unattended run with nothing to send must
        // end with its outcome, not wait out of sight.
        if (line.quiet) {
            showPlainMessage(m_sys, msg::CannotReadFile, m_window.caption);
            m_view.closeWindow();
        }
        return;
    }
    // LoadBatchFile has already shown its message when it fails.
    if (!LoadBatchFile(m_sys.DocumentPath)) {
        m_view.closeWindow();
        return;
    }
    m_window.caption = documentCaption(m_sys, m_window);
    m_window.Dirty = false;
    // The status window reads CommandFilePath and CommMode, so both are set before it is shown;
    // the main window closes once the status window returns.
    m_sys.CommandFilePath = m_sys.DocumentPath;
    m_sys.CommMode = 0;
    m_view.showStatusWindow();
    m_view.closeWindow();
}

std::int32_t MainWindowLife::awaitTableLoad()
{
    std::int32_t result = m_library.GetReturnCode();
    // Example: the tables answer 0 on the third poll, so the loop runs two 25 ms slices and
    // returns 0; if they never answer, it returns -1 once 1000 ms have passed.
    for (auto waited = std::chrono::milliseconds(0); result == -1 && waited < TableLoadWait; waited += TableLoadPoll) {
        m_view.runEventsFor(std::min(TableLoadPoll, TableLoadWait - waited));
        result = m_library.GetReturnCode();
    }
    return result;
}

bool MainWindowLife::LoadBatchFile(std::string_view path)
{
    auto text = loadDocumentText(m_sys, path, m_window.caption);
    if (!text) {
        showPlainMessage(m_sys, msg::CannotReadFile, m_window.caption);
        return false;
    }
    m_view.setText(std::move(*text));
    return true;
}

bool MainWindowLife::Form_Unload(EditorDocument& document)
{
    // A failure to remove the temporary file is only traced and does not stop the close.
    platform::traceFailure(deleteFile(m_sys, m_sys.commandTempFile.string()), "command file not removed at close");
    // A true answer keeps the window open, and EndQV is then not called.
    if (document.QuerySaveChanges())
        return false;
    m_library.EndQV();
    return true;
}

} // namespace command_sender
