#pragma once
// For fuzz entries whose reader takes a path: one folder of the process's own
// for the whole run (so concurrent fuzzers and a second user never meet), and
// a helper that replaces a file in it with the input. Nothing of it stays
// after the run.
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ecr_testing {

// The scratch folder of this process, "ecr-fuzz-<pid>-XXXXXX" in the
// temporary folder (/dev/shm when tools/fuzz chose it), removed with
// everything in it when the process ends. Folders that runs which were
// killed left (their process is gone) are removed when the next one starts.
class ScratchFolderOwner {
public:
    ScratchFolderOwner()
    {
        const auto temporary = std::filesystem::temp_directory_path();
        removeEndedRunsFolders(temporary);
        std::string pattern = (temporary / ("ecr-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort(); // no place for the input: nothing can be fuzzed
        m_path = pattern;
    }
    ~ScratchFolderOwner()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolderOwner(const ScratchFolderOwner&) = delete;
    ScratchFolderOwner& operator=(const ScratchFolderOwner&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    static void removeEndedRunsFolders(const std::filesystem::path& temporary)
    {
        const std::string prefix = "ecr-fuzz-";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            char* end = nullptr;
            const long owner = std::strtol(name.c_str() + prefix.size(), &end, 10);
            struct stat status {};
            if (owner <= 0 || end == nullptr || *end != '-' || ::lstat(entry.path().c_str(), &status) != 0 ||
                !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
                continue;
            if (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }

    std::filesystem::path m_path;
};

inline const std::filesystem::path& scratchFolder()
{
    static const ScratchFolderOwner folder;
    return folder.path();
}

// Empties the scratch folder. An entry whose run leaves files behind (what a
// failed transfer keeps, what a command wrote) calls it first, so that no
// input meets the files of the ones before: a folder that fills up makes
// every later input slower and its result depend on the inputs before it.
inline void clearScratchFolder()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), error)) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// Writes the input as file name of the scratch folder (subfolders made as
// needed) and returns its path.
inline std::filesystem::path writeScratchFile(const std::filesystem::path& name, const std::uint8_t* data,
                                              std::size_t size)
{
    const auto file = scratchFolder() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return file;
}

} // namespace ecr_testing
