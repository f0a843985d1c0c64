#pragma once
// The state that every window of the command sender shares: one instance for
// the program, created by the program's start and passed by reference to each
// window and controller. Nothing else in the command sender is shared.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/profile.h"

namespace command_sender {

struct SysSub {
    // The folder holding the program, "Parvane.ini" and "msgdat"; the current
    // folder after start-up.
    std::filesystem::path programFolder;
    // The settings file: programFolder / "Parvane.ini".
    std::filesystem::path IniFilePath;
    // The temporary command file every job but Open & Comm rewrites; it lives
    // in the private runtime folder, not in a shared root folder.
    std::filesystem::path commandTempFile;
    // Title of the two fixed boxes of the message procedure.
    std::string applicationTitle = "Parvane";

    // True: messages are shown as boxes; False: their number goes to "error.txt".
    bool ShowMessages = false;
    // A run started with a command line: nobody may be there to answer a box
    // that no quiet mode replaces.
    bool unattended = false;
    // The command file the next transfer hands to the communication library.
    std::string CommandFilePath;
    // 0 direct serial line, 1 a line opened by a modem call.
    std::int16_t CommMode = 0;
    // The document in the editor, empty when untitled.
    std::string DocumentPath;
    // The file whose document was cut at 32000 bytes when it was loaded (the
    // editor and the wizard hold only its start); empty when none. Writing
    // that text back over the file would drop its end, so no save may.
    std::filesystem::path CutDocumentFile;
    std::string ExeTitle;
    std::string AllFilterText;
    std::string CommandFilterText;
    // The editor text handed to the command wizard and its result handed back.
    std::string HeldEditorText;
    // The short-cut entry (1 to 10) the short-cut book opens on; 0 for none.
    std::int16_t PresetShortCutNo = 0;
    // The signal (SIGTERM, SIGINT, SIGHUP) that asked the program to end; 0
    // while none did. The transfer under way then ends as Cancel ends it,
    // and no new one starts.
    int stopSignal = 0;

    // What the run has told so far: the number of the last message shown or
    // written, and whether the last write of "error.txt" failed. The exit
    // status of a command-line run comes from it. Mutable because the
    // message procedure records here and every caller hands it the state as
    // const.
    struct RunOutcome {
        std::optional<int> lastMessage;
        std::string lastDetail; // what the last message added to its text (a run-time error's)
        bool errorFileFailed = false;
        bool messageFileMissing = false;
    };
    mutable RunOutcome outcome;

    // The settings file as last read: many keys read in a row (a wizard
    // screen's list) read the file once, and again only when it changed.
    // The cause of the failure last told keeps one unreadable file from
    // raising a message for every key.
    mutable platform::ProfileCache settingsFile;
    mutable std::string toldSettingsFailure;
};

// A state for a program in folder: the settings file inside it.
inline SysSub makeSysSub(const std::filesystem::path& folder, const std::filesystem::path& commandTempFile)
{
    SysSub state;
    state.programFolder = folder;
    state.IniFilePath = folder / "Parvane.ini";
    state.commandTempFile = commandTempFile;
    return state;
}

} // namespace command_sender
