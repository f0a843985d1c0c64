#include "platform/qt/single_instance.h"

#include "platform/runtime_folder.h"

namespace platform {

SingleInstance::SingleInstance(const QString& programName)
{
    auto folder = runtimeFolder();
    if (!folder)
        return;
    auto path = QString::fromStdString((*folder / (programName.toStdString() + ".lock")).string());
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0); // only a dead owner's lock is stale
    m_acquired = m_lock->tryLock(0);
}

} // namespace platform
