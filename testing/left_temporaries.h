#pragma once
// The temporary files of whole-file writes (platform/atomic_file.h): finding
// those a write left behind, and naming one as a killed writer leaves it, for
// a start that must clear it away.
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/folder_snapshot.h"

namespace ecr_testing {

inline bool isWriteTemporary(std::string_view name) { return name.find(".ecr-tmp-") != std::string_view::npos; }

// Paths, relative to folder, of the temporary files below it.
inline std::vector<std::string> leftTemporaries(const std::filesystem::path& folder)
{
    std::vector<std::string> left;
    for (const auto& [name, what] : snapshotOf(folder))
        if (isWriteTemporary(std::filesystem::path(name).filename().string()))
            left.push_back(name);
    return left;
}

// A process id that no process has any more.
inline pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The name under which a writer of target that was killed before its rename
// left its temporary file.
inline std::string temporaryOfAKilledWriter(std::string_view target)
{
    return "." + std::string(target) + ".ecr-tmp-" + std::to_string(endedProcess()) + "-AbCdEf";
}

} // namespace ecr_testing
