#pragma once
// Messages by number. Every message of the command sender and its wizard
// goes through ShowMessage: the text and box style come from the record of
// that number in "msgdat/message.dat" of the program folder; the caller adds
// its own styles and its window caption as title. In quiet mode (ShowMessages
// false) the number only replaces the content of "error.txt", so that an
// unattended caller can read the outcome of a run.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

// One 128-byte record of the message file: record n holds message n.
struct MessageRecord {
    static constexpr std::size_t Size = 128;
    static constexpr std::size_t TextSize = 120;
    std::array<char, TextSize> text{};
    std::int16_t style = 0; // signed, little-endian at offset 120
};

// Results of ShowMessage besides the button ids 1 to 7.
constexpr int MessageFileMissing = -1;
constexpr int MessageRecordBlank = -2;
constexpr int QuietResult = 3;

// The message file of a program folder.
std::filesystem::path messageFilePath(const std::filesystem::path& programFolder);

// Record number of the file at path; a record past the end of the file (or
// a part of one) reads as zero bytes, and numbers of 0 or less give a record
// of zero bytes. Nothing when the file cannot be read.
std::optional<MessageRecord> readMessageRecord(const std::filesystem::path& file, int number);

// The text of message number of the program's message file on one line
// (line breaks as blanks); empty when there is none.
std::string messageTextOnOneLine(const SysSub& sys, int number);

// Decodes the 128 bytes of one record.
MessageRecord decodeMessageRecord(std::string_view bytes);

// Shows message Number with style Style1 + the record's style + Style2 and
// title Title; Suffix follows the text (message 0 has only the suffix).
// Returns the box's button id, MessageFileMissing, MessageRecordBlank, or
// QuietResult in quiet mode.
int ShowMessage(const SysSub& sys, int Number, int Style1, int Style2, std::string_view Title,
                std::string_view Suffix = {});

// A run that ends without a message (a blank terminal number, a second copy)
// still has an outcome: it is recorded as message number would be, and in
// quiet mode written to "error.txt"; nothing is shown.
void recordOutcome(const SysSub& sys, int number);

// A quiet run that has no outcome yet: "error.txt" says so (0), so that a run
// killed before its last message never leaves an earlier run's number there.
void clearOutcome(const SysSub& sys);

// The usual call: both styles 0.
inline int showPlainMessage(const SysSub& sys, int number, std::string_view title, std::string_view suffix = {})
{
    return ShowMessage(sys, number, 0, 0, title, suffix);
}

} // namespace command_sender
