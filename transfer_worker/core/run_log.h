#pragma once
// The run log named in the command-file header: a counter line "%05d\n"
// with the number of dated lines, then one line per carried-out command:
// "YYYY-MM-DD,hh:mm,<result, at least 2 digits>,<id>,<command text>\n".
// The log takes MaxLogLines lines; a full log refuses further lines.
#include <filesystem>
#include <string>
#include <string_view>

namespace transfer_worker {

inline constexpr int MaxLogLines = 1000;

struct LogTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// The local time now.
LogTime localLogTime();

// The dated line (with its line feed) for one command line.
std::string formatLogLine(const LogTime& time, int lineResult, std::string_view id, std::string_view commandText);

// Counts the line and appends it. Returns lineResult when it was logged, 49
// when the log is full (nothing written), 6 when the file cannot be created,
// read or written, or its first line is not a counter (nothing written).
int appendLogLine(const std::filesystem::path& logFile, const LogTime& time, int lineResult, std::string_view id,
                  std::string_view commandText);

} // namespace transfer_worker
