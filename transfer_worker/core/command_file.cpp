#include "transfer_worker/core/command_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/dos_path.h"
#include "platform/regular_file.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

platform::Error failure(int code, std::string message) { return platform::Error{code, std::move(message), 0}; }

// Like atoi, without its overflow: leading blanks, an optional sign, digits;
// text that is not a number reads as 0; values saturate at the int range.
int readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 0x80000000LL);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
}

std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Far more than any command file holds (a run's log takes 1,000 lines); a
// larger file is not one, and reading it whole could exhaust memory.
constexpr std::size_t MaxCommandFileSize = 1u << 20;

// A FIFO, a device or a folder is refused at once: waiting on it would
// keep the worker from every later request. It is there, so it is no
// missing file: like a file far too large, it cannot be a command file.
platform::Result<std::string> readWholeFile(const std::filesystem::path& file)
{
    auto opened = platform::RegularFile::open(file);
    if (!opened && opened.error().systemError == EINVAL)
        return failure(result::Malformed, "not a regular file (a FIFO, a device or a folder), so no command file");
    if (!opened)
        return failure(result::CommandFileMissing, "cannot open the command file: " + opened.error().message);
    auto content = opened->readAll(MaxCommandFileSize);
    if (!content && content.error().systemError == EFBIG)
        return failure(result::Malformed, "the command file is too large: " + file.string());
    if (!content)
        return failure(result::CommandFileMissing, "cannot read the command file " + file.string());
    return content;
}

// The part of a command-file name that stands unchanged in the joined path:
// after a drive letter, and for a relative name after its leading "..\"
// steps, which only drop folders of the current one.
std::string_view asJoined(std::string_view name)
{
    if (platform::dos_path::driveLetterOf(name))
        name.remove_prefix(2);
    while (name.size() >= 3 && name.substr(0, 2) == ".." && (name[2] == '\\' || name[2] == '/'))
        name.remove_prefix(3);
    return name;
}

} // namespace

bool CommandLine::malformed() const
{
    // A NUL would cut the command frame and the argument short of what the
    // line says.
    return tooLong || text.empty() || text.front() == '\t' || fieldCount > 2 ||
           text.find('\0') != std::string::npos;
}

int commandCode(std::string_view line)
{
    int code = 0;
    for (std::size_t i = 1; i < 3 && i < line.size(); ++i) {
        char c = line[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            break;
        code = code * 16 + digit;
    }
    return code;
}

CommandLine parseCommandLine(std::string_view line, bool tooLong)
{
    CommandLine parsed;
    parsed.text = std::string(line);
    parsed.tooLong = tooLong;
    auto fields = splitAt(line, ';');
    parsed.fieldCount = static_cast<int>(fields.size());
    parsed.command = std::string(fields[0]);
    if (fields.size() >= 2) {
        parsed.argument = std::string(fields[1]);
        parsed.hasArgument = !parsed.argument.empty();
    }
    parsed.code = commandCode(line);
    return parsed;
}

platform::Result<std::filesystem::path> resolveCommandFilePath(std::string_view commandFileName,
                                                               const std::filesystem::path& currentFolder)
{
    namespace dos = platform::dos_path;
    auto native = dos::toNative(commandFileName, currentFolder);
    // The dot test looks at the path as the drive shows it, folders included,
    // not at the folder a drive letter is mapped to. The joined path keeps
    // the name as written after its leading "..\" steps, so a "." or ".."
    // inside it (".\JOB") counts although the resolved path has lost it.
    auto root = dos::driveRootOf(native);
    auto onDrive = native.lexically_relative(root).generic_string();
    if (onDrive.find('.') == std::string::npos && asJoined(commandFileName).find('.') == std::string_view::npos)
        native += ".CMD";
    auto shortForm = dos::findExisting(native);
    if (!shortForm)
        return failure(result::CommandFileMissing, "no command file " + native.string());
    return *shortForm;
}

platform::Result<CommandFileHeader> parseCommandFileHeader(std::string_view line)
{
    auto tab = line.find('\t');
    if (tab != std::string_view::npos)
        line = line.substr(0, tab);
    // A NUL would cut the log file's or the folder's name short of what the
    // header says.
    if (line.find('\0') != std::string_view::npos)
        return failure(result::Malformed, "the header holds a NUL character");
    auto fields = splitAt(line, ',');
    if (fields.size() < 5 || fields.size() > 6)
        return failure(result::Malformed, "the header needs 5 or 6 fields");
    if (fields[0].size() > 6)
        return failure(result::Malformed, "the terminal id is longer than 6 characters");
    CommandFileHeader header;
    header.id = std::string(6 - fields[0].size(), '0') + std::string(fields[0]);
    header.port = readNumber(fields[1]);
    header.baudIndex = readNumber(fields[2]);
    header.mode = readNumber(fields[3]);
    header.logFile = std::string(fields[4]);
    if (header.logFile.find('.') == std::string::npos)
        header.logFile += ".LOG";
    if (header.logFile.size() > MaxPathLength)
        return failure(result::Malformed, "the log file name is too long");
    if (fields.size() == 6) {
        if (fields[5].size() > MaxFolderLength)
            return failure(result::Malformed, "the working folder is too long");
        header.folder = std::string(fields[5]);
    }
    return header;
}

platform::Result<CommandFileHeader> readCommandFileHeader(const std::filesystem::path& file)
{
    auto content = readWholeFile(file);
    if (!content)
        return content.error();
    auto lines = splitLines(*content);
    if (lines.empty())
        return failure(result::CommandFileMissing, "the command file is empty");
    if (lines.front().tooLong)
        return failure(result::Malformed, "the header line is too long");
    return parseCommandFileHeader(lines.front().text);
}

std::vector<TextLine> splitLines(std::string_view content)
{
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        auto next = end == std::string_view::npos ? content.size() : end + 1;
        auto line = content.substr(start, (end == std::string_view::npos ? content.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        TextLine text;
        text.tooLong = line.size() > MaxLineLength;
        // A line over the limit is refused as a whole; keep only a bounded piece of it.
        text.text = std::string(line.substr(0, MaxLineLength + 1));
        lines.push_back(std::move(text));
        start = next;
    }
    return lines;
}

platform::Result<std::vector<CommandLine>> readCommandLines(const std::filesystem::path& file)
{
    auto content = readWholeFile(file);
    if (!content)
        return content.error();
    auto lines = splitLines(*content);
    std::vector<CommandLine> commands;
    for (std::size_t i = 1; i < lines.size(); ++i)
        commands.push_back(parseCommandLine(lines[i].text, lines[i].tooLong));
    return commands;
}

} // namespace transfer_worker
