#pragma once
// The command file: its path, its header line and its command lines.
//
// A command file is text (CR LF or LF line ends). Line 1 is the header
// "id,port,baud index,mode,log file[,folder]"; every later line is one
// register command, optionally followed by ";" and an argument path. This
// module only reads and checks; running the lines belongs to the run.
//
// Lines are read whole. A line longer than MaxLineLength characters before
// its line end is a malformed line (never split into two commands).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_file_limits.h"
#include "platform/result.h"

namespace transfer_worker {

// The longest line (without its line end) the worker accepts.
inline constexpr std::size_t MaxLineLength = platform::MaxCommandLineLength;
// The longest argument path and log file name.
inline constexpr std::size_t MaxPathLength = 255;
// The longest working-folder field.
inline constexpr std::size_t MaxFolderLength = 80;

struct CommandFileHeader {
    std::string id;      // exactly 6 characters, padded on the left with "0"
    int port = 0;        // 1..4 for COM1..COM4; checked when the line is opened
    int baudIndex = 0;   // 0..5 for 38400, 19200, 9600, 4800, 1200, 300
    int mode = 0;        // 0 half duplex, any other value full duplex
    std::string logFile; // as written, ".LOG" appended when it held no "."
    std::string folder;  // working folder as written; empty = none
};

// One command line, split at ";".
struct CommandLine {
    std::string text;     // the whole line without its line end
    std::string command;  // the text before ";" (the command frame)
    std::string argument; // the text after ";" (empty when there is none)
    bool hasArgument = false; // a nonempty argument follows ";"
    int fieldCount = 0;   // pieces separated by ";" (1 without an argument)
    bool tooLong = false; // the line ran past MaxLineLength
    int code = 0;         // the command code (commandCode of text)

    // Empty, beginning with a tab, more than one ";" or too long.
    bool malformed() const;
};

// The command code: the characters at positions 1 and 2 read as upper-case
// hexadecimal digits; the first other character ends the number.
int commandCode(std::string_view line);

// Splits one line (without its line end) into its parts.
CommandLine parseCommandLine(std::string_view line, bool tooLong = false);

// Resolves the command-file name handed over by the controlling side against
// currentFolder: DOS drive and "..\" rules, ".CMD" appended when the path
// holds no "." anywhere, then the short form (the existing file found
// case-insensitively). Error code 2 when the file does not exist.
platform::Result<std::filesystem::path> resolveCommandFilePath(std::string_view commandFileName,
                                                               const std::filesystem::path& currentFolder);

// Parses a header line (without its line end). Error code 1 when malformed.
platform::Result<CommandFileHeader> parseCommandFileHeader(std::string_view line);

// Reads and parses line 1 of the file. Error code 2 when the file cannot be
// opened or has no first line, 1 when the header is malformed or the file
// cannot be a command file (far too large, or not a regular file).
platform::Result<CommandFileHeader> readCommandFileHeader(const std::filesystem::path& file);

// The lines of a text, split at LF (a CR before the LF dropped), each with
// its too-long mark. A last line without a line end counts; an empty text
// has no lines.
struct TextLine {
    std::string text;
    bool tooLong = false;
};
std::vector<TextLine> splitLines(std::string_view content);

// The command lines of the file (every line after the header). Error code 2
// when the file cannot be read, 1 when it cannot be a command file.
platform::Result<std::vector<CommandLine>> readCommandLines(const std::filesystem::path& file);

} // namespace transfer_worker
