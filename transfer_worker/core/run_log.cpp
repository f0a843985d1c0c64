#include "transfer_worker/core/run_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <ctime>
#include <optional>

#include "platform/unique_fd.h"
#include "platform/write_all.h"
#include "platform/write_target.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

constexpr std::size_t CounterLength = 6; // "%05d\n"

std::string counterLine(int count)
{
    char text[16];
    std::snprintf(text, sizeof text, "%05d\n", count);
    return text;
}

// The count of the counter line, or -1 when the bytes are not one.
int readCounter(const char* bytes, std::size_t count)
{
    if (count != CounterLength || bytes[5] != '\n')
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return -1;
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

// The result code only names the log: every refusal says on standard
// error which file it was and why.
int logFailure(const std::filesystem::path& logFile, const std::string& why)
{
    std::fprintf(stderr, "QV_RS: the log %s %s\n", logFile.c_str(), why.c_str());
    return result::LogFile;
}

std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool isRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The log is the user's file, written where it stands: its links are
// followed as a document's are (not another user's link in a folder others
// may write), a read-only log or one that is no regular file is refused, and
// the open never waits (a FIFO). The reason of a refusal goes to standard
// error; the result code only names the log.
platform::UniqueFd openLog(const std::filesystem::path& logFile, int flags)
{
    auto target = platform::documentTarget(logFile);
    if (!target) {
        std::fprintf(stderr, "QV_RS: %s\n", target.error().message.c_str());
        return {};
    }
    platform::UniqueFd file(
        ::open(target->file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file) {
        logFailure(logFile, systemReason("cannot be opened"));
        return {};
    }
    if (!isRegularFile(file.get())) {
        logFailure(logFile, "is not a regular file");
        return {};
    }
    return file;
}

// Creates the log with its first count, or counts one more line. Result 0,
// 49 (full) or 6; previous is the count before, nothing for a new log.
int countLine(const std::filesystem::path& logFile, std::optional<int>& previous)
{
    // A new log follows the umask.
    platform::UniqueFd file = openLog(logFile, O_RDWR | O_CREAT);
    if (!file)
        return result::LogFile;
    // No sharing while the counter is read and rewritten.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return logFailure(logFile, systemReason("is in use by another run"));
    char bytes[CounterLength];
    auto count = ::pread(file.get(), bytes, sizeof bytes, 0);
    if (count < 0)
        return logFailure(logFile, systemReason("cannot be read"));
    int lines = 0;
    if (count == 0) {
        lines = 1;
    } else {
        int stored = readCounter(bytes, static_cast<std::size_t>(count));
        if (stored < 0) // not our counter: leave a foreign file alone
            return logFailure(logFile, "does not begin with a run log's line count; it is left as it is");
        if (stored >= MaxLogLines)
            return result::LogFull;
        lines = stored + 1;
        previous = stored;
    }
    auto line = counterLine(lines);
    if (::pwrite(file.get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
        return logFailure(logFile, systemReason("cannot be written"));
    // The close may be the first to report that the counter never reached the disk.
    if (file.reset() != 0)
        return logFailure(logFile, systemReason("cannot be written"));
    return result::Success;
}

// Puts the log back as it was before a line that could not be appended
// whole (a full disk): no cut line is left for the next line to run into,
// and the counter counts the lines that are there. Neither step needs new
// space.
void takeBackLine(const std::filesystem::path& logFile, off_t length, const std::optional<int>& previous)
{
    platform::UniqueFd file = openLog(logFile, O_WRONLY);
    if (!file)
        return;
    if (!previous) {
        (void)::ftruncate(file.get(), 0);
        return;
    }
    const auto counter = counterLine(*previous);
    if (::ftruncate(file.get(), length) == 0)
        (void)::pwrite(file.get(), counter.data(), counter.size(), 0);
}

} // namespace

LogTime localLogTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LogTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string formatLogLine(const LogTime& time, int lineResult, std::string_view id, std::string_view commandText)
{
    char head[80];
    std::snprintf(head, sizeof head, "%04d-%02d-%02d,%02d:%02d,%02d,", time.year, time.month, time.day, time.hour,
                  time.minute, lineResult);
    std::string line = head;
    line.append(id);
    line.push_back(',');
    line.append(commandText);
    line.push_back('\n');
    return line;
}

int appendLogLine(const std::filesystem::path& logFile, const LogTime& time, int lineResult, std::string_view id,
                  std::string_view commandText)
{
    std::optional<int> previous;
    int counted = countLine(logFile, previous);
    if (counted != result::Success)
        return counted;
    platform::UniqueFd file = openLog(logFile, O_WRONLY | O_APPEND);
    struct stat status {};
    if (!file)
        return result::LogFile;
    if (::fstat(file.get(), &status) != 0)
        return logFailure(logFile, systemReason("cannot be examined"));
    auto line = formatLogLine(time, lineResult, id, commandText);
    if (!platform::writeAll(file.get(), line) || file.reset() != 0) {
        const std::string why = systemReason("cannot take the line");
        takeBackLine(logFile, status.st_size, previous);
        return logFailure(logFile, why);
    }
    return lineResult;
}

} // namespace transfer_worker
