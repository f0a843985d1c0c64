#pragma once
// INI files read and written with the rules of the Windows profile functions,
// which the suite's settings, text and machine-info files were written for.
//
// Reading: section and key names compare case-insensitively (ASCII) after
// trimming; the first matching section and, inside it, the first matching key
// win. A value is trimmed of blanks and tabs and loses one pair of matching
// surrounding quotes (" or '). A missing file, section or key gives the
// default with its trailing blanks dropped. Lines may end in CR LF or LF.
// A settings file is opened without waiting and must be a regular file of
// at most MaxProfileSize bytes: a FIFO, a folder, a device or a huge file in
// its place is refused at once. The plain reading functions give the default
// for such a file; a program that must say so loads the file (Profile::load)
// and shows its own message.
//
// Writing: every other line of the file stays byte for byte, including its
// line ends; a missing section is appended, a missing key is added after the
// last line of its section. A value that the file already holds is not
// written at all. Otherwise the file is replaced as writeFileAtomically
// replaces a file the user named (a failed write leaves the old file; mode,
// group and, where permitted, owner are kept; a read-only file is refused);
// only where the folder takes no temporary file (no write permission) is a
// writable file rewritten in place, so a value is never left unchanged.
// Values, keys and sections holding CR, LF or NUL are refused: they would
// add lines to the file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// Far larger than any settings file; a bigger file is no settings file.
constexpr std::size_t MaxProfileSize = 4 * 1024 * 1024;

struct ProfileLine {
    std::string text;   // without its line end
    std::string ending; // "\r\n", "\n" or "" for a last line without one
};

// What tells one state of a file from another: a rewrite (a new inode) or a
// change in place (size, modification or change time) gives another stamp.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified = 0; // nanoseconds
    long long changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// A settings file read and split into lines once, for many lookups.
class Profile {
public:
    // A missing file is an empty profile; a file that is not regular, is
    // larger than MaxProfileSize or cannot be read is an error whose message
    // names the file and the cause.
    static Result<Profile> load(const std::filesystem::path& file);

    // The value when the key is present, else nothing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // The value, or the default with its trailing blanks dropped.
    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // As getProfileString below, from this profile.
    std::size_t copy(std::string_view section, std::string_view key, std::string_view defaultValue, char* buffer,
                     std::size_t size) const;
    // The key names of a section in file order (duplicates kept), as written.
    std::vector<std::string> keys(std::string_view section) const;

    const FileStamp& stamp() const { return m_stamp; }

private:
    std::vector<ProfileLine> m_lines;
    FileStamp m_stamp;
};

// The last profile loaded from one file, loaded again only when the file's
// stamp has changed: many keys read in a row cost one read of the file. An
// error is never kept, so its cause is always the file's present one.
class ProfileCache {
public:
    const Result<Profile>& load(const std::filesystem::path& file);
    // The next load reads the file again (after this program wrote it).
    void forget() { m_profile.reset(); }

private:
    std::filesystem::path m_file;
    std::optional<Result<Profile>> m_profile;
};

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

// writeProfileString for a key a caller reads as a result: when the file
// cannot be replaced whole (a full disk), the key is set in place where that
// needs no new space, else taken out of the file in place, so it never keeps
// an old value. Success only when the key holds value; a failure's message
// says whether the old value was removed. A read-only file of the user's
// own is replaced by its name, keeping its mode (its owner may read it).
Status writeProfileResult(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value);

// Like WritePrivateProfileStringA with no value: removes the key (absent is fine).
Status deleteProfileKey(const std::filesystem::path& file, std::string_view section, std::string_view key);

} // namespace platform
