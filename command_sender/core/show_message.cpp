#include "command_sender/core/show_message.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "platform/atomic_file.h"
#include "platform/interrupt_retry.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"

namespace command_sender {
namespace {

// Where the fixed boxes break their lines.
constexpr char LineBreak = '\n';

bool isBlankText(const std::array<char, MessageRecord::TextSize>& text)
{
    for (char c : text)
        if (c != ' ')
            return false;
    return true;
}

std::string textOf(const MessageRecord& record)
{
    std::string_view text(record.text.data(), record.text.size());
    auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    return std::string(trimBlanks(text));
}

// Quiet mode: "error.txt" holds only the number of the last message. A
// number that cannot be written takes the previous one away (a caller must
// never read an old success), and the run's end says so.
void writeErrorFile(const SysSub& sys, int number)
{
    auto file = sys.programFolder / "error.txt";
    auto status = platform::writeResultFile(file, std::to_string(number) + "\r\n", platform::OwnFileAccess::Shared);
    sys.outcome.errorFileFailed = !status;
    if (!status)
        std::fprintf(stderr, "message %d: %s\n", number, status.error().message.c_str());
}

// A message file that is there but cannot be read (its mode, a FIFO, a
// folder) is as good as a missing one: every text would come out empty.
bool messageFileReadable(const std::filesystem::path& file)
{
    auto opened = platform::RegularFile::open(file);
    struct stat status {};
    return opened && ::fstat(opened->descriptor(), &status) == 0 && status.st_size > 0;
}

unsigned boxStyleOf(int sum)
{
    return sum < 0 ? 0u : static_cast<unsigned>(sum);
}

} // namespace

std::filesystem::path messageFilePath(const std::filesystem::path& programFolder)
{
    return programFolder / "msgdat" / "message.dat";
}

MessageRecord decodeMessageRecord(std::string_view bytes)
{
    MessageRecord record;
    for (std::size_t i = 0; i < MessageRecord::TextSize && i < bytes.size(); ++i)
        record.text[i] = bytes[i];
    if (bytes.size() >= MessageRecord::TextSize + 2) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
        record.style = static_cast<std::int16_t>(platform::readLe16({raw, bytes.size()}, MessageRecord::TextSize));
    }
    return record;
}

std::optional<MessageRecord> readMessageRecord(const std::filesystem::path& file, int number)
{
    // Only the one record is read, from a regular file opened without waiting.
    auto opened = platform::RegularFile::open(file);
    if (!opened)
        return std::nullopt;
    if (number <= 0)
        return MessageRecord{};
    std::string bytes(MessageRecord::Size, '\0');
    const off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(MessageRecord::Size);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = platform::retryOnInterrupt(
            [&] { return ::pread(opened->descriptor(), bytes.data() + got, bytes.size() - got, offset + off_t(got)); });
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), '\0');
    return decodeMessageRecord(bytes);
}

std::string messageTextOnOneLine(const SysSub& sys, int number)
{
    auto record = readMessageRecord(messageFilePath(sys.programFolder), number);
    std::string text = record ? textOf(*record) : std::string();
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

void recordOutcome(const SysSub& sys, int number)
{
    sys.outcome.lastMessage = number;
    if (!sys.ShowMessages)
        writeErrorFile(sys, number);
}

void clearOutcome(const SysSub& sys)
{
    if (!sys.ShowMessages)
        writeErrorFile(sys, msg::RuntimeError);
}

int ShowMessage(const SysSub& sys, int Number, int Style1, int Style2, std::string_view Title,
                std::string_view Suffix)
{
    sys.outcome.lastMessage = Number;
    sys.outcome.lastDetail = std::string(trimBlanks(Suffix));
    const auto file = messageFilePath(sys.programFolder);
    if (!messageFileReadable(file)) {
        std::string text = "MSGFILE NOT FOUND";
        text += LineBreak;
        text += "Path:" + (sys.programFolder / "msgdat").string() + "/";
        text += LineBreak;
        text += "File:message.dat";
        if (sys.unattended) {
            // The box would wait for a click that never comes; the caller
            // learns the number and, from the run's end, that it went wrong.
            sys.outcome.messageFileMissing = true;
            std::fprintf(stderr, "message %d: %s\n", Number, text.c_str());
            writeErrorFile(sys, Number);
            return MessageFileMissing;
        }
        platform::messageBox(text, sys.applicationTitle, platform::mb::IconStop);
        return MessageFileMissing;
    }
    if (!sys.ShowMessages) {
        writeErrorFile(sys, Number);
        return QuietResult;
    }
    auto record = readMessageRecord(file, Number);
    if (!record) {
        platform::messageBox("MSGFILE NOT FOUND", sys.applicationTitle, platform::mb::IconStop);
        return MessageFileMissing;
    }
    if (isBlankText(record->text)) {
        std::string text = "This Message No Entry";
        text += LineBreak;
        text += "MsgCode:" + withLeadingZeros(Number, 4);
        platform::messageBox(text, sys.applicationTitle, platform::mb::IconStop);
        return MessageRecordBlank;
    }
    std::string text = textOf(*record);
    text += Suffix;
    return platform::messageBox(text, Title, boxStyleOf(Style1 + record->style + Style2));
}

} // namespace command_sender
