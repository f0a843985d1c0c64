#pragma once
// The command wizard: a window that leads the user through the screens of
// "Parvane.ini" to one register command line, builds the command file from
// the held editor text and then sends or saves it. The main window opens it
// without waiting, disables itself, and gets back control through the host's
// callbacks.
#include <functional>
#include <string>

#include "command_sender/core/sys_sub.h"

class QWidget;

namespace command_sender {

// What the wizard asks of the main window.
struct WizardHost {
    // Puts text into the main window's editor (before a send).
    std::function<void(const std::string& text)> setEditorText;
    // Shows the status window modally; it sends the file at
    // SysSub::CommandFilePath over the direct line (CommMode is already 0).
    std::function<void()> sendCommandFile;
    // Sets the main window's caption (after a save into a new document).
    std::function<void(const std::string& caption)> setMainCaption;
    // The wizard has closed, however it was closed: enable the main window
    // and give it the focus.
    std::function<void()> closed;
};

// Opens a new wizard window starting at screen 000 and returns it at once.
// The window deletes itself when closed, and closes when parent is
// destroyed; parent only ties the lifetimes (the wizard is its own window,
// so disabling the main window does not disable it). sys must outlive the
// window.
QWidget* openCommandWizard(SysSub& sys, QWidget* parent, WizardHost host);

} // namespace command_sender
