#pragma once
// The life of the main window: start-up (texts, the communication library),
// the first activation (conversion tables, command line, the batch run of a
// command file), later activations (the wizard's result into the editor) and
// the end (temporary file, save question, library). The window routes its
// load, activate and unload events here.
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "command_sender/core/editor_document.h"
#include "command_sender/core/main_window_state.h"
#include "command_sender/core/qv_library.h"
#include "command_sender/core/sys_sub.h"

namespace command_sender {

// What the life of the main window needs of the window itself.
class MainWindowView : public EditorView {
public:
    // Lets pending window events run.
    virtual void processEvents() = 0;
    // Runs the window's event loop for duration (drawing, timers, messages),
    // holding back the user's input until it returns, so nothing the user
    // does reaches a window whose tables are not loaded yet.
    virtual void runEventsFor(std::chrono::milliseconds duration) = 0;
    // Moves the window out of sight (a batch run shows no editor).
    virtual void moveOffScreen() = 0;
    // Closes the main window, which runs Form_Unload and ends the program.
    virtual void closeWindow() = 0;
    // The status window, modally, for CommandFilePath and CommMode.
    virtual void showStatusWindow() = 0;
};

enum class LoadOutcome {
    Ready,  // the window shows
    EndNow, // the program ends at once, without the unload steps
    Closed  // the window was closed (the unload steps run)
};

class MainWindowLife {
public:
    MainWindowLife(SysSub& sys, MainWindowState& window, QvLibraryInterface& library, MainWindowView& view,
                   std::vector<std::string> arguments);

    LoadOutcome Form_Load();
    void Form_Activate();
    // False keeps the window open (the user cancelled the save question).
    bool Form_Unload(EditorDocument& document);

    // LoadBatchFile: the file into the editor; false after message 8.
    bool LoadBatchFile(std::string_view path);

private:
    void firstActivation();
    // GetReturnCode once the table load has answered, or -1 after TableLoadWait.
    std::int32_t awaitTableLoad();
    bool writeTextConv(std::string_view value);
    // When the program was asked to end: a batch run records that it was
    // stopped before it sent, and the window closes. False otherwise.
    bool endsOnStopRequest();

    SysSub& m_sys;
    MainWindowState& m_window;
    QvLibraryInterface& m_library;
    MainWindowView& m_view;
    std::vector<std::string> m_arguments;
};

} // namespace command_sender
