#pragma once
// One running copy of a program per user: a lock file named after the
// program in the runtime folder. The lock is held while the object lives;
// a copy that crashed leaves a stale lock that the next start takes over.
#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    // True when this is the only running copy (the lock is now ours).
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace platform
