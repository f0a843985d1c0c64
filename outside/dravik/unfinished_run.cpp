/*
 * Names outbox files by a four-digit number and finds, in the log's last line, the outbox file
 * named by a run that logged no verdict. startText writes that name into the start line, and
 * outboxOfUnfinishedRun reads it back only from a complete final line.
 */
#include "unfinished_run.h"

#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace dravik {
namespace {

// The mark includes the bracket that closes the log line's prefix, as in "] started: T".
constexpr std::string_view StartMark = "] started: ";
constexpr std::string_view IntoMark = ", into outbox/";
// Far more than one log line: only the last line is looked at.
constexpr off_t TailBytes = 4096;

} // namespace

std::string outboxName(int number)
{
    char name[32];
    // %04d pads to four digits, so 7 gives logo-0007.cnv; a number above 9999 gives a longer name
    // that outboxNumber rejects.
    std::snprintf(name, sizeof name, "logo-%04d.cnv", number);
    return name;
}

std::optional<int> outboxNumber(std::string_view name)
{
    // 13 is "logo-" plus four digits plus ".cnv"; for example, "logo-0042.cnv" gives 42.
    if (name.size() != 13 || !name.starts_with("logo-") || !name.ends_with(".cnv"))
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(5, 4)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string startText(const std::string& command, const std::string& outboxFile)
{
    return "started: " + command + std::string(IntoMark) + outboxFile;
}

std::optional<std::string> outboxOfUnfinishedRun(const std::filesystem::path& log)
{
    auto opened = platform::RegularFile::open(log);
    if (!opened)
        return std::nullopt;
    const off_t size = ::lseek(opened->descriptor(), 0, SEEK_END);
    // An empty log, or a failed seek that returns -1, means there is no unfinished run.
    if (size <= 0)
        return std::nullopt;
    // Only the last TailBytes are read: a 10000-byte log is read from offset 5904.
    const off_t from = size > TailBytes ? size - TailBytes : 0;
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    const ssize_t read = ::pread(opened->descriptor(), tail.data(), tail.size(), from);
    if (read <= 0)
        return std::nullopt;
    tail.resize(static_cast<std::size_t>(read));
    // A whole last line ends in CR LF; a run killed mid-line left no start.
    if (!tail.ends_with("\r\n"))
        return std::nullopt;
    tail.resize(tail.size() - 2);
    const auto lineStart = tail.rfind('\n');
    const std::string_view line = std::string_view(tail).substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    const auto start = line.find(StartMark);
    // Takes the last ", into outbox/" after the start mark; all that follows it must be an outbox
    // name, with nothing trailing.
    const auto into = line.rfind(IntoMark);
    if (start == std::string_view::npos || into == std::string_view::npos || into < start)
        return std::nullopt;
    const std::string_view name = line.substr(into + IntoMark.size());
    if (!outboxNumber(name))
        return std::nullopt;
    return std::string(name);
}

} // namespace dravik
