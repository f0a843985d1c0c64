#pragma once
// The main window's document: which file the editor shows, whether its text
// differs from that file, and the File-menu commands that open, close and
// save it, ask the save question, hand the text to the command wizard and
// send a chosen file (Open & Comm). The editor's text stays in the widget;
// this class reads and sets it through EditorView. The document's path and
// saved state change only when the file operation behind them succeeded.
#include <optional>
#include <string>
#include <string_view>

#include "command_sender/core/comm_jobs.h"
#include "command_sender/core/main_window_state.h"
#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

// The editor widget.
class EditorView {
public:
    virtual ~EditorView() = default;
    // The text as the bytes of the document's file; an error, fit for a
    // person, when it holds a character the file's encoding cannot store.
    virtual platform::Result<std::string> text() const = 0;
    // Setting the text marks the document changed (the window routes the
    // widget's change signal to EditorDocument::textChanged).
    virtual void setText(std::string text) = 0;
};

// The open and save dialogs; an empty result means cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::string open(std::string_view filter) = 0;
    virtual std::string save(std::string_view filter) = 0;
};

class EditorDocument {
public:
    EditorDocument(SysSub& sys, MainWindowState& window, EditorView& editor, FileDialogs& dialogs);

    // The editor's text changed: it now differs from the file.
    void textChanged() { m_window.Dirty = true; }

    // QuerySaveChanges: true when the user cancelled.
    bool QuerySaveChanges();
    // File menu, Open, Close, Save and Save As.
    void open();
    void close();
    void save();
    void saveAs();
    // Before the wizard opens: false when the user cancelled the save
    // question; otherwise HeldEditorText holds the editor text for the wizard.
    bool prepareWizard();
    // File menu, Open&Comm: open a file and send it as it is.
    void openAndCommunicate(JobWindows& windows);

    // LoadFileToEditor: false after message 0 (the editor keeps its text).
    bool LoadFileToEditor(std::string_view path);

    // The editor's text to write or send; nothing after message 0 naming
    // the character the document's encoding cannot store and saying that
    // notDone (what did not happen).
    std::optional<std::string> storableText(std::string_view notDone);

private:
    // Writes the editor text to DocumentPath; false after message 0.
    bool saveTo(const std::string& path);
    void setCaption();

    SysSub& m_sys;
    MainWindowState& m_window;
    EditorView& m_editor;
    FileDialogs& m_dialogs;
};

} // namespace command_sender
