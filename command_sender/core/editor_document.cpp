/*
 * Runs the main window's document commands: open, close, save, save as, preparing the wizard, and
 * open-and-send. Most of them first ask through QuerySaveChanges. Each keeps SysSub's
 * DocumentPath, CutDocumentFile and HeldEditorText in step with the editor text, the window's
 * Dirty flag and its caption.
 */
#include "command_sender/core/editor_document.h"

#include "command_sender/core/main_texts.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/text_file.h"
#include "platform/message_box.h"

namespace command_sender {

EditorDocument::EditorDocument(SysSub& sys, MainWindowState& window, EditorView& editor, FileDialogs& dialogs)
    : m_sys(sys), m_window(window), m_editor(editor), m_dialogs(dialogs)
{
}

void EditorDocument::setCaption()
{
    m_window.caption = documentCaption(m_sys, m_window);
}

// True tells the caller to stop: Cancel, or Yes whose save left the text unsaved. No clears Dirty
// and goes on.
bool EditorDocument::QuerySaveChanges()
{
    if (!m_window.Dirty)
        return false;
    switch (ShowMessage(m_sys, msg::SaveChanges, msg::SaveQuestionStyle, 0, m_window.caption)) {
    case platform::id::No:
        m_window.Dirty = false;
        return false;
    case platform::id::Yes:
        save();
        // Still changed: nothing was written, so going on would lose the text.
        return m_window.Dirty;
    case platform::id::Cancel:
        return true;
    // Any other answer goes on like No but leaves Dirty set.
    default:
        return false;
    }
}

bool EditorDocument::LoadFileToEditor(std::string_view path)
{
    auto text = loadDocumentText(m_sys, path, m_window.caption);
    if (!text) {
        showPlainMessage(m_sys, msg::RuntimeError, m_window.caption, text.error().message);
        return false;
    }
    m_editor.setText(std::move(*text));
    return true;
}

void EditorDocument::open()
{
    if (QuerySaveChanges())
        return;
    std::string path = m_dialogs.open(m_sys.CommandFilterText);
    if (path.empty())
        return;
    // A name that does not exist opens an empty document under that name.
    if (FileExists(m_sys, path)) {
        if (!LoadFileToEditor(path))
            return;
    } else {
        m_editor.setText("");
        m_sys.CutDocumentFile.clear();
    }
    m_sys.DocumentPath = path;
    setCaption();
    m_window.Dirty = false;
    // Cleared so that the wizard cannot build on an earlier document's held text.
    m_sys.HeldEditorText.clear();
}

void EditorDocument::close()
{
    if (QuerySaveChanges())
        return;
    m_editor.setText("");
    m_sys.DocumentPath.clear();
    m_sys.CutDocumentFile.clear();
    setCaption();
    m_window.Dirty = false;
    m_sys.HeldEditorText.clear();
}

std::optional<std::string> EditorDocument::storableText(std::string_view notDone)
{
    auto text = m_editor.text();
    if (text)
        return std::move(*text);
    showPlainMessage(m_sys, msg::RuntimeError, m_window.caption, text.error().message + " " + std::string(notDone));
    return std::nullopt;
}

bool EditorDocument::saveTo(const std::string& path)
{
    // Written in another encoding, every other character of the file would
    // change its bytes with it: the file stays as it is.
    const auto text = storableText("The file was not written.");
    // On failure DocumentPath and Dirty stay as they were, which makes QuerySaveChanges stop its
    // caller.
    if (!text || !SaveDocumentText(m_sys, *text, path, m_window.caption))
        return false;
    m_sys.DocumentPath = path;
    setCaption();
    m_window.Dirty = false;
    return true;
}

void EditorDocument::save()
{
    if (m_sys.DocumentPath.empty()) {
        saveAs();
        return;
    }
    saveTo(m_sys.DocumentPath);
    // The held text is cleared even when the write failed.
    m_sys.HeldEditorText.clear();
}

void EditorDocument::saveAs()
{
    std::string path = m_dialogs.save(m_sys.CommandFilterText);
    if (!path.empty())
        saveTo(path);
    m_sys.HeldEditorText.clear();
}

bool EditorDocument::prepareWizard()
{
    // The wizard builds on the document's bytes: a text that has none stays here.
    auto text = storableText("The command wizard was not opened.");
    if (!text)
        return false;
    // The held text was taken before the question, so with No the unsaved editor text is still
    // what the wizard builds on.
    if (m_window.Dirty) {
        int answer = ShowMessage(m_sys, msg::SaveChanges, msg::SaveQuestionStyle, 0, m_window.caption);
        if (answer == platform::id::Cancel)
            return false;
        if (answer == platform::id::Yes)
            save();
    }
    m_sys.HeldEditorText = std::move(*text);
    return true;
}

void EditorDocument::openAndCommunicate(JobWindows& windows)
{
    if (QuerySaveChanges())
        return;
    // CommandFilePath takes the dialog's answer even when it is empty. A cancelled or missing file
    // leaves an empty, untitled editor.
    m_sys.CommandFilePath = m_dialogs.open(m_sys.CommandFilterText);
    if (trimBlanks(m_sys.CommandFilePath).empty() || !FileExists(m_sys, m_sys.CommandFilePath)) {
        m_editor.setText("");
        m_sys.DocumentPath.clear();
        m_sys.CutDocumentFile.clear();
        setCaption();
        m_window.Dirty = false;
        return;
    }
    // A file that cannot be read is neither shown nor sent.
    if (!LoadFileToEditor(m_sys.CommandFilePath))
        return;
    m_sys.DocumentPath = m_sys.CommandFilePath;
    setCaption();
    m_window.Dirty = false;
    // The file itself is sent; its text, just read from it, always stores.
    const auto text = m_editor.text();
    // A blank file stops with NothingToSend. If the text cannot be read back, the blank check is
    // skipped and sending goes on.
    if (text && trimBlanks(*text).empty()) {
        showPlainMessage(m_sys, msg::NothingToSend, m_window.caption);
        return;
    }
    // CommMode 0 is set before the status window opens, while the dialler sets 1 after a
    // connection.
    m_sys.CommMode = 0;
    windows.showStatusWindow();
}

} // namespace command_sender
