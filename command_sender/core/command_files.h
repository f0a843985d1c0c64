#pragma once
// The command files the command sender writes into its temporary command
// file: the switch-off job, the hang-up header, and the wizard's build of the
// text being worked on plus one new command line. Lines end in CR LF. Each
// file is put together in memory and written at once, so a failed step never
// leaves a partial file that a later job could send.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

// Terminal numbers of the two ready-made jobs: 0 switches the register off
// (and keeps the status window off the screen), 1 is the hang-up header.
constexpr std::string_view RegisterOffTerminal = "000000";
constexpr std::string_view DialOffTerminal = "000001";

// The switch-off job: a header with terminal number 000000 and the command of
// key "ZR-OFF(PC)". False after its messages (101 for a missing key, after
// the failing step's own message; 0 for a failed write).
bool WriteRegisterOffFile(const SysSub& sys, std::string_view title);

// The hang-up job: the header with terminal number 000001 alone.
bool WriteDialOffFile(const SysSub& sys, std::string_view title);

// The wizard's command key: the sequence codes of the steps, joined by "_".
std::string commandKeyOf(std::span<const std::int16_t> sequenceCodes);

// Whether a file name can stand in a command line: no CR, LF, TAB or ";",
// which would end the line or add an argument.
bool isCommandArgumentSafe(std::string_view path);

// The wizard's final step: the held editor text (with a document open, the
// editor shows it, unsaved lines included), with a header when it has none,
// "/20-" of its last command turned into "/21-", then the command of
// commandKey followed by itemFilePath (upper-cased when written the DOS way;
// a path of this system keeps its case). Writes the temporary command file and
// leaves the built text in HeldEditorText. built is false after its
// messages (101, 106, 0); documentCut tells that the open document was
// longer than the editor holds and only its start was built on, so the
// built text must never replace the document.
struct BuiltCommandFile {
    bool built = false;
    bool documentCut = false;
};
BuiltCommandFile BuildCommandFile(SysSub& sys, std::int32_t headerNumber, std::string_view commandKey,
                                  std::string_view itemFilePath, std::string_view title);

} // namespace command_sender
