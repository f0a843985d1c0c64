#pragma once
// The main window's texts: title, the four menus, the file-dialog filters
// and the library's debug flag, read from the settings file when the window
// loads. A missing text ends the program (the caller's part).
#include "command_sender/core/main_window_state.h"
#include "command_sender/core/sys_sub.h"

namespace command_sender {

// LoadMainTexts: false after message 101 (a missing key) or 0 (a count or
// flag that is no number). Sets ExeTitle and the filters in sys.
bool LoadMainTexts(SysSub& sys, MainWindowState& window);

// "Dial(&D),0" -> caption "Dial(&D)", disabled (a "0" anywhere after the comma).
struct FlaggedText {
    std::string caption;
    bool enabled = true;
};
FlaggedText splitFlaggedText(std::string_view value);

// The window caption: ExeTitle, " - " and the document's file name (the path
// after its last separator), or UntitledText without a document.
std::string documentCaption(const SysSub& sys, const MainWindowState& window);

} // namespace command_sender
