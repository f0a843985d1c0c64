#pragma once
// Reading and writing "Parvane.ini" with the rules every window of the
// command sender follows.
//
// A key is read into a character buffer of fixed size (128, 256 or 512); the
// value is the text before its first NUL, cut to the buffer size less one
// (never inside a UTF-8 character).
// The number of characters read decides whether the key is there: 0 means
// missing, so a key present with an empty value is missing whatever the
// default, and an absent key with a non-empty default is present with it.
// Values are written in fixed-width fields padded with blanks, which the
// reader drops again.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

constexpr std::size_t SmallBuffer = 128;
constexpr std::size_t MediumBuffer = 256;
constexpr std::size_t LargeBuffer = 512;

// Widths of the fields the windows write.
constexpr std::size_t ValueField = 32;
constexpr std::size_t PathField = 256;

// The value of a key, or nothing when it counts as missing. A settings file
// that cannot be read (not a regular file, far too large) gives nothing too,
// after message 0 naming the file and the cause (once for the same cause).
std::optional<std::string> readSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t bufferSize);

// As readSetting; a missing key shows message 101 titled title.
std::optional<std::string> requireSetting(const SysSub& sys, std::string_view section, std::string_view key,
                                          std::string_view defaultValue, std::size_t bufferSize,
                                          std::string_view title);

// value cut to width characters or padded with blanks to width characters
// (a UTF-8 character counts once, however many bytes it takes).
std::string fixedWidth(std::string_view value, std::size_t width);

// Writes value as it is; a failed write shows message 106 naming the section
// and key, titled title, and gives false.
bool writeSetting(const SysSub& sys, std::string_view section, std::string_view key, std::string_view value,
                  std::string_view title);

// Writes value in a field of width characters (writeSetting otherwise).
bool writeSettingField(const SysSub& sys, std::string_view section, std::string_view key,
                       std::string_view value, std::size_t width, std::string_view title);

// A key of a window's text table with its built-in text. A caption key's
// value becomes the title of the messages raised after it.
struct TextKey {
    std::string key;
    std::string defaultValue;
    bool caption = false;
};

// The texts read in order: values holds one text per key read; complete is
// false when a key counted as missing, which stopped the reading after
// message 101.
struct TextTable {
    std::vector<std::string> values;
    bool complete = false;
    std::string caption;

    // The text of key index i, or "" when the reading stopped before it.
    std::string at(std::size_t i) const { return i < values.size() ? values[i] : std::string(); }
};

TextTable readTextTable(const SysSub& sys, std::string_view section, std::span<const TextKey> keys,
                        std::size_t bufferSize, std::string_view caption);

// Where a setting is, for messages: "[Screen 005 Information] ItemKind".
std::string settingPlace(std::string_view section, std::string_view key);

// "Name" followed by n with leading zeros to two digits ("Msg", 1 -> "Msg01").
std::string numberedKey(std::string_view name, int n);

} // namespace command_sender
