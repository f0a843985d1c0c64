#include "platform/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/write_target.h"

namespace platform {
namespace {

using Line = ProfileLine;

std::vector<Line> splitLines(const std::string& content)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        bool crlf = end > start && content[end - 1] == '\r';
        lines.push_back({content.substr(start, end - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = end + 1;
    }
    return lines;
}

bool isMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

FileStamp stampOf(const struct stat& info)
{
    auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; };
    return FileStamp{true,
                     static_cast<unsigned long long>(info.st_dev),
                     static_cast<unsigned long long>(info.st_ino),
                     static_cast<long long>(info.st_size),
                     nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

// What stands where a settings file should be, for a message.
std::string kindOf(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return "not a regular file";
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO, not a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device, not a regular file";
    return "not a regular file";
}

Error unreadable(const std::filesystem::path& file, const Error& cause)
{
    std::string reason;
    if (cause.systemError == EINVAL)
        reason = kindOf(file);
    else if (cause.systemError == EFBIG)
        reason = "larger than " + std::to_string(MaxProfileSize / (1024 * 1024)) + " MB, no settings file";
    else
        reason = std::strerror(cause.systemError);
    return Error{cause.systemError, "cannot read the settings file " + file.string() + ": " + reason,
                 cause.systemError};
}

// The content of a settings file, read without waiting and bounded; nothing
// (with errno set) when it is missing or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file)
{
    auto content = readRegularFile(file, MaxProfileSize);
    if (!content) {
        errno = content.error().systemError;
        return std::nullopt;
    }
    return std::move(*content);
}

std::string_view trim(std::string_view text)
{
    const char* blanks = " \t\r";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The section name of a "[name]" line, else nothing.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    auto text = trim(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    auto close = text.find(']');
    if (close == std::string_view::npos)
        return trim(text.substr(1));
    return trim(text.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line)
{
    auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

std::string unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string withoutTrailingBlanks(std::string_view text)
{
    auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// Where a section lies in the file: its header line and one past its last line.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = sectionOf(lines[i].text);
        if (!name || !equalsIgnoringCase(*name, trim(section)))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionOf(lines[end].text))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        auto entry = keyOf(lines[i].text);
        if (entry && equalsIgnoringCase(entry->key, trim(key)))
            return i;
    }
    return std::nullopt;
}

bool holdsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string joinLines(const std::vector<Line>& lines)
{
    std::string content;
    for (const auto& line : lines)
        content += line.text + line.ending;
    return content;
}

std::string dominantEnding(const std::vector<Line>& lines)
{
    for (const auto& line : lines)
        if (!line.ending.empty())
            return line.ending;
    return "\r\n";
}

Status rewrite(const std::filesystem::path& file, const std::vector<Line>& lines)
{
    const std::string content = joinLines(lines);
    AtomicWriteStage stage = AtomicWriteStage::Create;
    auto replaced = writeFileAtomically(file, content, stage);
    if (replaced || stage != AtomicWriteStage::Create)
        return replaced;
    // Only a folder that refuses new files is worked around: on a full disk or
    // an exhausted quota an in-place write could stop half-way and tear the file.
    const int cause = replaced.error().systemError;
    if (cause != EACCES && cause != EPERM)
        return replaced;
    // The folder takes no temporary file (no write permission) but the file
    // itself is writable: a settings file is small, and a key that a caller
    // reads as a result must never be left at its old value. A refused file
    // (read-only, another user's link) is refused here too.
    auto target = documentTarget(file);
    if (!target || !overwriteFileInPlace(target->file, content))
        return replaced;
    return success();
}

// The value a key written as value reads back as.
std::string readBack(std::string_view value) { return unquote(trim(value)); }

// The lines with key set to value in section (both made as needed).
std::vector<Line> withKey(std::vector<Line> lines, std::string_view section, std::string_view key,
                          std::string_view value)
{
    const std::string ending = dominantEnding(lines);
    const std::string entry = std::string(trim(key)) + "=" + std::string(value);
    auto span = findSection(lines, section);
    if (!span) {
        if (!lines.empty() && lines.back().ending.empty())
            lines.back().ending = ending;
        lines.push_back({"[" + std::string(trim(section)) + "]", ending});
        lines.push_back({entry, ending});
        return lines;
    }
    if (auto index = findKey(lines, *span, key)) {
        lines[*index].text = entry;
        return lines;
    }
    // After the section's last non-blank line, so blank separators stay put.
    std::size_t insertAt = span->end;
    while (insertAt > span->header + 1 && trim(lines[insertAt - 1].text).empty())
        --insertAt;
    if (lines[insertAt - 1].ending.empty())
        lines[insertAt - 1].ending = ending;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{entry, ending});
    return lines;
}

} // namespace

Result<Profile> Profile::load(const std::filesystem::path& file)
{
    Profile profile;
    auto opened = RegularFile::open(file);
    if (!opened) {
        if (isMissing(opened.error().systemError))
            return profile;
        return unreadable(file, opened.error());
    }
    struct stat info {};
    if (::fstat(opened->descriptor(), &info) != 0)
        return unreadable(file, systemError({}));
    auto content = opened->readAll(MaxProfileSize);
    if (!content)
        return unreadable(file, content.error());
    profile.m_lines = splitLines(*content);
    profile.m_stamp = stampOf(info);
    return profile;
}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const
{
    auto span = findSection(m_lines, section);
    if (!span)
        return std::nullopt;
    auto index = findKey(m_lines, *span, key);
    if (!index)
        return std::nullopt;
    return unquote(keyOf(m_lines[*index].text)->value);
}

std::string Profile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    if (auto value = find(section, key))
        return *value;
    return withoutTrailingBlanks(defaultValue);
}

std::size_t Profile::copy(std::string_view section, std::string_view key, std::string_view defaultValue,
                          char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string value = read(section, key, defaultValue);
    std::size_t count = std::min(value.size(), size - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return count;
}

std::vector<std::string> Profile::keys(std::string_view section) const
{
    std::vector<std::string> keys;
    auto span = findSection(m_lines, section);
    if (!span)
        return keys;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (auto entry = keyOf(m_lines[i].text); entry && !entry->key.empty())
            keys.emplace_back(entry->key);
    return keys;
}

const Result<Profile>& ProfileCache::load(const std::filesystem::path& file)
{
    struct stat info {};
    std::optional<FileStamp> now;
    if (::stat(file.c_str(), &info) == 0)
        now = stampOf(info);
    else if (isMissing(errno))
        now = FileStamp{};
    const bool unchanged = now && m_profile && m_file == file && m_profile->ok() && (*m_profile)->stamp() == *now;
    if (!unchanged) {
        m_file = file;
        m_profile = Profile::load(file);
    }
    return *m_profile;
}

std::optional<std::string> findProfileValue(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key)
{
    auto profile = Profile::load(file);
    return profile ? profile->find(section, key) : std::nullopt;
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue)
{
    if (auto value = findProfileValue(file, section, key))
        return *value;
    return withoutTrailingBlanks(defaultValue);
}

std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             char* buffer, std::size_t size, const std::filesystem::path& file)
{
    auto profile = Profile::load(file);
    if (!profile)
        return Profile().copy(section, key, defaultValue, buffer, size);
    return profile->copy(section, key, defaultValue, buffer, size);
}

std::vector<std::string> profileKeys(const std::filesystem::path& file, std::string_view section)
{
    auto profile = Profile::load(file);
    return profile ? profile->keys(section) : std::vector<std::string>();
}

Status writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value)
{
    if (holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key) || holdsLineBreakOrNul(value))
        return Error{EINVAL, "a settings value cannot hold a line break or NUL", EINVAL};
    if (trim(section).empty() || trim(key).empty())
        return Error{EINVAL, "a settings section and key must not be empty", EINVAL};

    std::vector<Line> lines;
    if (auto content = readWholeFile(file))
        lines = splitLines(*content);
    else if (std::error_code unknown; std::filesystem::exists(file, unknown) || unknown)
        return systemError("cannot read " + file.string()); // a link loop, an unsearchable folder
    // A value that stays is not written: the file keeps its owner, its time
    // and its place, and a read-only file holding it is no failure.
    if (auto span = findSection(lines, section))
        if (auto index = findKey(lines, *span, key); index && readBack(keyOf(lines[*index].text)->value) == readBack(value))
            return success();
    return rewrite(file, withKey(std::move(lines), section, key, value));
}

namespace {

// A result in a settings file of the user's own that is read-only (or even
// unreadable): a caller reads the key whatever its mode, so it is written
// as the program's own result files are, the file replaced by its name and
// keeping its mode, with its owner's read right added where it lacked it.
// A name that leads there through links the user may follow is read
// through them too, so the file they lead to is the one replaced and the
// links stay. Nothing when the file is none of that kind (the usual
// refusal stands).
std::optional<Status> writeReadOnlyResult(const std::filesystem::path& named, std::string_view section,
                                          std::string_view key, std::string_view value)
{
    auto followed = followUserLinks(named);
    if (!followed)
        return std::nullopt;
    const std::filesystem::path& file = *followed;
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    if ((status.st_mode & S_IRUSR) == 0 && ::chmod(file.c_str(), (status.st_mode & 07777) | S_IRUSR) != 0)
        return systemError("cannot write " + file.string());
    auto content = readWholeFile(file);
    if (!content)
        return systemError("cannot read " + file.string());
    return writeOwnFileAtomically(file, joinLines(withKey(splitLines(*content), section, key, value)),
                                  OwnFileAccess::Shared);
}

} // namespace

Status writeProfileResult(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value)
{
    auto target = documentTarget(file);
    if (!target && target.error().systemError == EACCES)
        if (auto written = writeReadOnlyResult(file, section, key, value))
            return *written;
    auto content = target ? readWholeFile(target->file) : std::nullopt;
    if (!content)
        return writeProfileString(file, section, key, value);
    auto lines = splitLines(*content);
    auto span = findSection(lines, section);
    auto index = span ? findKey(lines, *span, key) : std::nullopt;
    if (!index || readBack(keyOf(lines[*index].text)->value) == readBack(value))
        return writeProfileString(file, section, key, value); // no old value to survive
    // The old value is first made unreadable where it stands: one byte over
    // the start of its line turns it into another key, which needs no new
    // space and touches nothing else. A replacement that then fails, or a
    // writer killed in the middle of it, never leaves the old value behind.
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < *index; ++i)
        offset += lines[i].text.size() + lines[i].ending.size();
    const std::string& old = lines[*index].text;
    if (!overwriteBytesInPlace(target->file, offset, ";", old)) {
        auto written = writeProfileString(file, section, key, value);
        if (written)
            return written;
        return Error{written.error().code,
                     written.error().message + "; the old " + std::string(trim(key)) + " could not be removed",
                     written.error().systemError};
    }
    const std::string entry = std::string(trim(key)) + "=" + std::string(value);
    auto written = rewrite(file, withKey(lines, section, key, value));
    if (written)
        return written;
    // Where the new entry fits the old line it takes its place, padded with
    // blanks that reading trims.
    if (entry.size() <= old.size() &&
        overwriteBytesInPlace(target->file, offset, entry + std::string(old.size() - entry.size(), ' '),
                              ";" + old.substr(1)))
        return success();
    const Error& failed = written.error();
    return Error{failed.code, failed.message + "; the old " + std::string(trim(key)) + " was removed",
                 failed.systemError};
}

Status deleteProfileKey(const std::filesystem::path& file, std::string_view section, std::string_view key)
{
    auto content = readWholeFile(file);
    if (!content)
        return success();
    auto lines = splitLines(*content);
    auto span = findSection(lines, section);
    if (!span)
        return success();
    auto index = findKey(lines, *span, key);
    if (!index)
        return success();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return rewrite(file, lines);
}

} // namespace platform
