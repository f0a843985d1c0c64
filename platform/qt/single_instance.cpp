#include "platform/qt/single_instance.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime_folder.h"

namespace platform {

namespace {

// A copy killed while writing its lock file (a full disk, a signal) leaves
// one that names no owner, which would otherwise refuse every later start.
// The removal takes the file's own lock first, so a copy that still holds
// it keeps it.
bool takeOverCutLock(QLockFile& lock)
{
    qint64 owner = 0;
    QString host;
    QString application;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&owner, &host, &application))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

// A copy's lock file holds three short lines. Anything else at its name
// (a FIFO, a device or a link to one, a huge file) is no copy's lock, and
// the lock's reader would wait on it or read it without end: it is taken
// away before the lock is tried. A folder there, or a lock file the user
// may not open, is told, not removed (nor taken for a second copy).
constexpr off_t MaxLockFileSize = 64 * 1024;

std::optional<std::string> clearForeignLockFile(const std::filesystem::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt; // nothing there, or the lock itself says why
    if (S_ISREG(status.st_mode) && status.st_size <= MaxLockFileSize) {
        if (::access(path.c_str(), R_OK | W_OK) != 0)
            return "the lock file " + path.string() + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode))
        return "the lock file " + path.string() + " is a folder";
    if (::unlink(path.c_str()) != 0)
        return "the lock file " + path.string() + " is no lock file and cannot be removed: " + std::strerror(errno);
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(const QString& programName)
{
    auto folder = runtimeFolder();
    if (!folder) {
        m_problem = folder.error().message;
        return;
    }
    const auto path = *folder / (programName.toStdString() + ".lock");
    if (auto foreign = clearForeignLockFile(path)) {
        m_problem = *foreign;
        return;
    }
    m_lock = std::make_unique<QLockFile>(QString::fromStdString(path.string()));
    m_lock->setStaleLockTime(0); // only a dead owner's lock is stale
    errno = 0;
    if (m_lock->tryLock(0) || takeOverCutLock(*m_lock)) {
        m_outcome = Outcome::Acquired;
        return;
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_outcome = Outcome::AnotherCopyRuns;
        return;
    case QLockFile::PermissionError:
        m_problem = "the runtime folder " + folder->string() + " cannot be written: permission denied";
        return;
    default: {
        const int cause = errno;
        m_problem = "the lock file " + path.string() + " cannot be made";
        if (cause != 0)
            m_problem += std::string(": ") + std::strerror(cause);
        return;
    }
    }
}

} // namespace platform
