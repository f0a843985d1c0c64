#pragma once
// INI files read and written with the rules of the Windows profile functions,
// which the suite's settings, text and machine-info files were written for.
//
// Reading: section and key names compare case-insensitively (ASCII) after
// trimming; the first matching section and, inside it, the first matching key
// win. A value is trimmed of blanks and tabs and loses one pair of matching
// surrounding quotes (" or '). A missing file, section or key gives the
// default with its trailing blanks dropped. Lines may end in CR LF or LF.
//
// Writing: every other line of the file stays byte for byte, including its
// line ends; a missing section is appended, a missing key is added after the
// last line of its section. The file is replaced atomically (a temporary file
// in the same folder, then rename), so a failed write leaves the old file;
// only where the folder takes no temporary file (no write permission) is a
// writable file rewritten in place, so a value is never left unchanged. A
// file whose write bits are all clear counts as read-only and is not written
// (like the read-only attribute, whoever asks). Values, keys and sections
// holding CR, LF or NUL are refused: they would add lines to the file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// Like GetPrivateProfileStringA: copies at most size - 1 characters of the
// value (or default) into buffer, always NUL-terminates when size > 0, and
// returns the number of characters copied.
std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             char* buffer, std::size_t size, const std::filesystem::path& file);

// The whole value (or the default, trailing blanks dropped), without a size cut.
std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue = {});

// The value when the key is present in the file, else nothing.
std::optional<std::string> findProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key);

// The key names of a section in file order (duplicates kept), as written.
std::vector<std::string> profileKeys(const std::filesystem::path& file, std::string_view section);

// Like WritePrivateProfileStringA with a value: sets the key, creating file,
// section and key as needed.
Status writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value);

// Like WritePrivateProfileStringA with no value: removes the key (absent is fine).
Status deleteProfileKey(const std::filesystem::path& file, std::string_view section, std::string_view key);

} // namespace platform
