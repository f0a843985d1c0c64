#include "command_sender/core/settings.h"

#include <cstdio>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

// The bytes a UTF-8 sequence with this first byte takes; 0 for a byte that
// cannot start one.
std::size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// A value cut at the buffer's end may end inside a UTF-8 character, whose
// first bytes alone would show as another character: they go. A value that
// is no UTF-8 before them (the PC's single-byte code page) is left whole.
void dropCutCharacter(std::string& value)
{
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t length = utf8Length(static_cast<unsigned char>(value[at]));
        if (length == 0)
            return;
        if (at + length > value.size())
            break; // the last character is cut
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(value[at + k]) & 0xC0) != 0x80)
                return;
        at += length;
    }
    for (std::size_t k = at + 1; k < value.size(); ++k)
        if ((static_cast<unsigned char>(value[k]) & 0xC0) != 0x80)
            return;
    value.resize(at);
}

} // namespace

namespace {

// The settings file, or nothing when it cannot be read: a FIFO, a folder or
// a huge file in its place. That is told once with message 0, the cause as
// its text (and on standard error in a run nobody watches).
const platform::Profile* settingsFile(const SysSub& sys)
{
    const auto& loaded = sys.settingsFile.load(sys.IniFilePath);
    if (loaded) {
        sys.toldSettingsFailure.clear();
        return &*loaded;
    }
    const std::string& cause = loaded.error().message;
    if (sys.toldSettingsFailure != cause) {
        sys.toldSettingsFailure = cause;
        if (sys.unattended)
            std::fprintf(stderr, "Parvane: %s\n", cause.c_str());
        showPlainMessage(sys, msg::RuntimeError, sys.ExeTitle.empty() ? sys.applicationTitle : sys.ExeTitle, cause);
    }
    return nullptr;
}

// The value by the buffer rule, or nothing when it counts as missing.
std::optional<std::string> valueOf(const platform::Profile& file, std::string_view section, std::string_view key,
                                   std::string_view defaultValue, std::size_t bufferSize)
{
    std::string buffer(bufferSize, '\0');
    std::size_t count = file.copy(section, key, defaultValue, buffer.data(), buffer.size());
    if (count == 0)
        return std::nullopt;
    buffer.resize(count);
    if (auto nul = buffer.find('\0'); nul != std::string::npos)
        buffer.resize(nul);
    else if (count + 1 >= bufferSize)
        dropCutCharacter(buffer);
    return buffer;
}

} // namespace

std::optional<std::string> readSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t bufferSize)
{
    const auto* file = settingsFile(sys);
    return file ? valueOf(*file, section, key, defaultValue, bufferSize) : std::nullopt;
}

std::optional<std::string> requireSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                          std::string_view defaultValue, std::size_t bufferSize,
                                          std::string_view title)
{
    const auto* file = settingsFile(sys);
    if (!file)
        return std::nullopt;
    auto value = valueOf(*file, section, key, defaultValue, bufferSize);
    if (!value)
        showPlainMessage(sys, msg::KeyMissing, title);
    return value;
}

std::string fixedWidth(std::string_view value, std::size_t width)
{
    // Widths count characters; a UTF-8 character is one lead byte and its
    // continuation bytes (10xxxxxx), which must stay together.
    auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < value.size()) {
        if (!continues(value[end])) {
            if (characters == width)
                break;
            ++characters;
        }
        ++end;
    }
    std::string field(value.substr(0, end));
    if (characters < width)
        field.append(width - characters, ' ');
    return field;
}

bool writeSetting(const SysSub& sys, std::string_view section, std::string_view key, std::string_view value,
                  std::string_view title)
{
    const bool written = bool(platform::writeProfileString(sys.IniFilePath, section, key, value));
    // A write in place within one clock tick could keep the file's stamp.
    sys.settingsFile.forget();
    if (written)
        return true;
    // The person who mends the settings file needs to know where to look.
    showPlainMessage(sys, msg::KeyNotWritten, title, " " + settingPlace(section, key));
    return false;
}

bool writeSettingField(const SysSub& sys, std::string_view section, std::string_view key,
                       std::string_view value, std::size_t width, std::string_view title)
{
    return writeSetting(sys, section, key, fixedWidth(value, width), title);
}

TextTable readTextTable(const SysSub& sys, std::string_view section, std::span<const TextKey> keys,
                        std::size_t bufferSize, std::string_view caption)
{
    TextTable table;
    table.caption = std::string(caption);
    for (const auto& entry : keys) {
        auto value = requireSetting(sys, section, entry.key, entry.defaultValue, bufferSize, table.caption);
        if (!value)
            return table;
        if (entry.caption)
            table.caption = *value;
        table.values.push_back(std::move(*value));
    }
    table.complete = true;
    return table;
}

std::string settingPlace(std::string_view section, std::string_view key)
{
    return "[" + std::string(section) + "] " + std::string(key);
}

std::string numberedKey(std::string_view name, int n)
{
    return std::string(name) + withLeadingZeros(n, 2);
}

} // namespace command_sender
