#include "platform/qt/single_instance.h"

#include <cerrno>
#include <cstring>

#include "platform/runtime_folder.h"

namespace platform {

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
    if (m_lock->tryLock(0)) {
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
