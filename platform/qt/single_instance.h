#pragma once
// One running copy of a program per user: a lock file named after the
// program in the runtime folder. The lock is held while the object lives;
// a copy that crashed leaves a stale lock that the next start takes over.
//
// A runtime folder that cannot be used (another user's, a link, one that
// cannot be written) is told apart from a second copy: the start must then
// name the folder and the reason, not claim that another copy runs.
#include <QLockFile>
#include <QString>
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
public:
    enum class Outcome { Acquired, AnotherCopyRuns, FolderUnusable };

    explicit SingleInstance(const QString& programName);
    // True when this is the only running copy (the lock is now ours).
    bool acquired() const { return m_outcome == Outcome::Acquired; }
    Outcome outcome() const { return m_outcome; }
    // With FolderUnusable: the folder and why, for a person.
    const std::string& problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    Outcome m_outcome = Outcome::FolderUnusable;
    std::string m_problem;
};

} // namespace platform
