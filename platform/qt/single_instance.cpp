#include "platform/qt/single_instance.h"

#include <cerrno>
#include <cstring>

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

} // namespace

SingleInstance::SingleInstance(const QString& programName)
{
    auto folder = runtimeFolder();
    if (!folder) {
        m_problem = folder.error().message;
        return;
    }
    const auto path = *folder / (programName.toStdString() + ".lock");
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
