/*
 * Gathers what every self-built command file header needs and formats that header line.
 * readHeaderSettings reads LogFilePath from "Wizard comm Information". A path written the DOS way
 * that holds ".." is rebased under the program folder and stored back through WriteLogFilePath. It
 * then reads the three serial indexes through ReadSerialSettings. commandFileHeader joins these
 * into the line, and every failing step shows its message before nothing is returned.
 */
#include "command_sender/core/command_header.h"

#include <algorithm>
#include <functional>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

constexpr std::string_view SerialSection = "Serial Port Information";
constexpr std::string_view WizardCommSection = "Wizard comm Information";

} // namespace

platform::Result<bool> ReadSerialSettings(const SysSub& sys, SerialIndexes& out, std::string_view title)
{
    struct Index {
        const char* key;
        std::function<void(std::int16_t)> store;
    };
    // The array order is the read order, so when a key is missing the indexes stored before it
    // keep their new values in out.
    const Index indexes[] = {{"DuplexTypeIdx", [&](std::int16_t v) { out.DuplexTypeIdx = v; }},
                             {"ComPortIdx", [&](std::int16_t v) { out.ComPortIdx = v; }},
                             {"DataRateIdx", [&](std::int16_t v) { out.DataRateIdx = v; }}};
    for (const auto& index : indexes) {
        auto value = readSetting(sys, SerialSection, index.key, "1", SmallBuffer);
        if (!value) {
            showPlainMessage(sys, msg::KeyMissing, title, " " + settingPlace(SerialSection, index.key));
            return false;
        }
        auto number = toInteger16(*value);
        // A value that is no number goes back as the Result's error with no message here;
        // readHeaderSettings shows it as msg::RuntimeError.
        if (!number)
            return number.error();
        index.store(*number);
    }
    return true;
}

std::string commandFileHeader(std::string_view terminalNumber, const SerialIndexes& serial,
                              std::string_view logFilePath)
{
    // Only the port index is shifted (0 becomes 1); the rate and duplex indexes are written as
    // stored.
    return std::string(terminalNumber) + "," + std::to_string(serial.ComPortIdx + 1) + "," +
           std::to_string(serial.DataRateIdx) + "," + std::to_string(serial.DuplexTypeIdx) + "," +
           std::string(logFilePath);
}

std::optional<std::string> rewrittenLogFilePath(std::string_view value, const std::filesystem::path& programFolder)
{
    if (value.find("..") == std::string_view::npos)
        return std::nullopt;
    // A path of this system is already where it points; only a path written
    // the DOS way is rebased.
    if (value.front() == '/')
        return std::nullopt;
    // Dropping the first two characters removes a drive such as "C:". With "C:..\LOG\A.LOG" and
    // program folder "/opt/cs", rest becomes "../LOG/A.LOG" and the result is "/opt/LOG/A.LOG".
    std::string rest(value.substr(std::min<std::size_t>(2, value.size())));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    // Clean and absolute, so the next job finds no ".." and leaves it alone.
    return (programFolder / std::filesystem::path(rest).relative_path()).lexically_normal().string();
}

bool WriteLogFilePath(const SysSub& sys, std::string_view path, std::string_view title)
{
    return writeSettingField(sys, WizardCommSection, "LogFilePath", path, PathField, title);
}

std::optional<HeaderSettings> readHeaderSettings(const SysSub& sys, std::string_view title)
{
    auto keyFailure = [&](std::string_view key) -> std::optional<HeaderSettings> {
        showPlainMessage(sys, msg::KeyMissing, title, " " + settingPlace(WizardCommSection, key));
        return std::nullopt;
    };
    HeaderSettings header;
    auto logFilePath = readSetting(sys, WizardCommSection, "LogFilePath", "", MediumBuffer);
    if (!logFilePath)
        return keyFailure("LogFilePath");
    header.logFilePath = *logFilePath;
    // The rebased path is stored before it is used. A failed store shows WriteLogFilePath's 106
    // and then 101 for LogFilePath.
    if (auto rewritten = rewrittenLogFilePath(header.logFilePath, sys.programFolder)) {
        if (!WriteLogFilePath(sys, *rewritten, title))
            return keyFailure("LogFilePath");
        header.logFilePath = *rewritten;
    }
    // Three outcomes: an error shows message 0 with its text, false means the key is already
    // named, and true completes the header.
    auto serial = ReadSerialSettings(sys, header.serial, title);
    if (!serial) {
        showPlainMessage(sys, msg::RuntimeError, title, serial.error().message);
        return std::nullopt;
    }
    // The key at fault is named already: a second, unnamed 101 would only
    // hide which one it was.
    if (!*serial)
        return std::nullopt;
    return header;
}

} // namespace command_sender
