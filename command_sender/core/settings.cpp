#include "command_sender/core/settings.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "platform/profile.h"

namespace command_sender {

std::optional<std::string> readSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t bufferSize)
{
    std::string buffer(bufferSize, '\0');
    std::size_t count = platform::getProfileString(section, key, defaultValue, buffer.data(), buffer.size(),
                                                   sys.IniFilePath);
    if (count == 0)
        return std::nullopt;
    buffer.resize(count);
    if (auto nul = buffer.find('\0'); nul != std::string::npos)
        buffer.resize(nul);
    return buffer;
}

std::optional<std::string> requireSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                          std::string_view defaultValue, std::size_t bufferSize,
                                          std::string_view title)
{
    auto value = readSetting(sys, section, key, defaultValue, bufferSize);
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
    if (platform::writeProfileString(sys.IniFilePath, section, key, value))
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
