#include "run_log.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/write_all.h"
#include "platform/write_target.h"

namespace dravik {

platform::Result<RunLog> RunLog::open(const std::filesystem::path& file)
{
    // The log's links are followed as a document's are: a link that another
    // user planted in a folder others may write is refused, and the file it
    // leads to is opened without following a further link.
    auto target = platform::documentTarget(file);
    if (!target)
        return target.error();
    platform::UniqueFd fd(::open(target->file.c_str(),
                                 O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    // A FIFO without a reader refuses a non-blocking open with ENXIO.
    if (!fd && errno == ENXIO)
        return platform::Error{EINVAL, "cannot write " + file.string() + ": not a regular file", EINVAL};
    if (!fd)
        return platform::systemError("cannot write " + file.string());
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return platform::systemError("cannot write " + file.string());
    if (!S_ISREG(status.st_mode))
        return platform::Error{EINVAL, "cannot write " + file.string() + ": not a regular file", EINVAL};
    // Read-only for everyone means root too: a log someone closed stays closed.
    if ((status.st_mode & 0222) == 0)
        return platform::systemError("cannot write " + file.string(), EACCES);
    return RunLog(file, std::move(fd));
}

platform::Status RunLog::append(const std::string& text)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    char stamp[32] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string line =
        std::string(stamp) + " [" + std::to_string(::getpid()) + "] " + text + "\r\n";
    if (!platform::writeAll(m_fd.get(), line))
        return platform::systemError("cannot write " + m_file.string());
    if (::fsync(m_fd.get()) != 0)
        return platform::systemError("cannot write " + m_file.string());
    return platform::success();
}

} // namespace dravik
