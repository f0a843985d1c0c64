#pragma once
// The files a running process has mapped (its program and the libraries
// loaded so far), as /proc/<pid>/maps lists them: what a test reads to see
// how far a held program's loading has come.
#include <fstream>
#include <set>
#include <string>
#include <sys/types.h>

namespace ecr_testing {

// The names (without folder) of the files mapped whose name begins with
// `prefix`; empty when none is or the process is gone.
inline std::set<std::string> mappedFilesOf(pid_t pid, const std::string& prefix)
{
    std::set<std::string> names;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string name = line.substr(slash + 1);
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.insert(name);
    }
    return names;
}

} // namespace ecr_testing
