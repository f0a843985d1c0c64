#pragma once
// The transfer program's log "dravik.log": one line when a run starts and
// one naming how it ended, each with the run's process id, so a run that
// was killed shows as a start without an end.
//
// The log is opened without waiting (a FIFO or a device standing there is
// refused at once, never waited on) and only a regular file is written;
// a link the user made to a log elsewhere is followed, one that another user
// planted in a folder others may write is not. A run whose start line
// cannot be written sends nothing.
#include <filesystem>
#include <string>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace dravik {

class RunLog {
public:
    // Opens (creating with 0666 & ~umask) the log for appending.
    static platform::Result<RunLog> open(const std::filesystem::path& file);

    // Appends "<date> <time> [<pid>] <text>" and CR LF as one write; an
    // error when not every byte reached the file.
    platform::Status append(const std::string& text);

private:
    RunLog(std::filesystem::path file, platform::UniqueFd fd) : m_file(std::move(file)), m_fd(std::move(fd)) {}

    std::filesystem::path m_file;
    platform::UniqueFd m_fd;
};

} // namespace dravik
