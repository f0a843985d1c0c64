#include "command_sender/core/command_files.h"

#include <vector>

#include "command_sender/core/command_header.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/text_file.h"
#include "platform/command_file_limits.h"
#include "platform/debug_log.h"

namespace command_sender {
namespace {

constexpr std::string_view CommandSection = "CmdFile Data Information";
constexpr std::string_view LineEnd = "\r\n";

std::string tempPath(const SysSub& sys) { return sys.commandTempFile.string(); }

bool writeTempFile(const SysSub& sys, std::string_view content, std::string_view title)
{
    return SaveCommandTempFile(sys, content, title);
}

std::vector<std::string> splitAtLineEnds(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(LineEnd, start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + LineEnd.size();
    }
    return lines;
}

// A receive command (code 20) that ends the text becomes its closing variant (21).
void markLastReceive(std::vector<std::string>& lines)
{
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->find('/') == std::string::npos)
            continue;
        auto at = line->find("/20-");
        if (at != std::string::npos && trimBlanks(std::string_view(*line).substr(0, at)).empty())
            line->replace(at, 4, "/21-");
        return;
    }
}

bool isWhitespaceOnly(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string upperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace

bool WriteRegisterOffFile(const SysSub& sys, std::string_view title)
{
    // A stale file goes; a failure to remove it shows when writing.
    platform::traceFailure(deleteFile(sys, tempPath(sys)), "stale command file not removed");
    auto header = readHeaderSettings(sys, title);
    if (!header)
        return false;
    auto command = readSetting(sys, CommandSection, "ZR-OFF(PC)", "/FF-00/", MediumBuffer);
    if (!command) {
        showPlainMessage(sys, msg::KeyMissing, title);
        return false;
    }
    std::string content = commandFileHeader(RegisterOffTerminal, header->serial, header->logFilePath);
    content += LineEnd;
    content += *command;
    content += LineEnd;
    return writeTempFile(sys, content, title);
}

bool WriteDialOffFile(const SysSub& sys, std::string_view title)
{
    platform::traceFailure(deleteFile(sys, tempPath(sys)), "stale command file not removed");
    auto header = readHeaderSettings(sys, title);
    if (!header)
        return false;
    std::string content = commandFileHeader(DialOffTerminal, header->serial, header->logFilePath);
    content += LineEnd;
    return writeTempFile(sys, content, title);
}

std::string commandKeyOf(std::span<const std::int16_t> sequenceCodes)
{
    std::string key;
    for (std::size_t i = 0; i < sequenceCodes.size(); ++i) {
        if (i > 0)
            key += '_';
        key += std::to_string(sequenceCodes[i]);
    }
    return key;
}

bool isCommandArgumentSafe(std::string_view path)
{
    return path.find_first_of("\r\n\t;") == std::string_view::npos;
}

BuiltCommandFile BuildCommandFile(SysSub& sys, std::int32_t headerNumber, std::string_view commandKey,
                                  std::string_view itemFilePath, std::string_view title)
{
    BuiltCommandFile result;
    if (!isCommandArgumentSafe(itemFilePath)) {
        showPlainMessage(sys, msg::RuntimeError, title,
                    "The file name holds a line break, a tab or \";\", which a command line cannot carry.");
        return result;
    }
    platform::traceFailure(deleteFile(sys, tempPath(sys)), "stale command file not removed");
    // The held text is what the editor shows, the open document included:
    // reading the document again would drop a line typed and not yet saved.
    // A document the editor holds only the start of, or that has grown past
    // what it can hold since, must never be replaced by the built text.
    result.documentCut = !trimBlanks(sys.DocumentPath).empty() &&
                         (isCutDocumentFile(sys, sys.DocumentPath) || isLongerThanTextLimit(sys, sys.DocumentPath));
    // Line ends are no header either: a text of empty lines counts as blank.
    if (isWhitespaceOnly(sys.HeldEditorText) || trimBlanks(sys.HeldEditorText).size() < 7) {
        auto header = readHeaderSettings(sys, title);
        if (!header)
            return result;
        // Blank lines before the header would make line 1 empty, which the
        // worker refuses.
        if (isWhitespaceOnly(sys.HeldEditorText))
            sys.HeldEditorText.clear();
        sys.HeldEditorText += commandFileHeader(withLeadingZeros(headerNumber, 6), header->serial,
                                                header->logFilePath);
        sys.HeldEditorText += LineEnd;
    }
    auto lines = splitAtLineEnds(sys.HeldEditorText);
    markLastReceive(lines);
    std::string text;
    for (const auto& line : lines)
        text += line + std::string(LineEnd);
    sys.HeldEditorText = text;

    auto command = readSetting(sys, CommandSection, commandKey, "", MediumBuffer);
    if (!command) {
        showPlainMessage(sys, msg::KeyMissing, title, " " + settingPlace(CommandSection, commandKey));
        return result;
    }
    // A path of this system is the one the user chose in the dialog, and its
    // case picks the folder ("shop" beside "SHOP"); a DOS path is upper-cased.
    const bool chosenHere = !itemFilePath.empty() && itemFilePath.front() == '/';
    std::string commandLine = *command + (chosenHere ? std::string(itemFilePath) : upperCase(itemFilePath));
    if (commandLine.size() > platform::MaxCommandLineLength) {
        showPlainMessage(sys, msg::RuntimeError, title,
                         "The command line for this file is " + std::to_string(commandLine.size()) +
                             " characters long; a transfer takes lines of at most " +
                             std::to_string(platform::MaxCommandLineLength) + ". Choose a file with a shorter path.");
        return result;
    }
    commandLine += LineEnd;
    if (!writeTempFile(sys, sys.HeldEditorText + commandLine, title))
        return result;
    sys.HeldEditorText += commandLine;
    result.built = true;
    return result;
}

} // namespace command_sender
