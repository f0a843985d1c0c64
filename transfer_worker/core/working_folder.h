#pragma once
// The working folder a command-file header names. Entering it makes it the
// process's current folder; the folder that was current before is made
// current again when the scope ends (or restore() is called), whatever the
// run's result. Without a folder field the current folder stays.
//
// The worker runs one thread and one run at a time, so the process-wide
// current folder is safe to change for the length of a run.
#include <filesystem>
#include <optional>
#include <string_view>

namespace transfer_worker {

class WorkingFolderScope {
public:
    WorkingFolderScope() = default;
    ~WorkingFolderScope();
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

    // Enters folderField (a DOS path, relative to the current folder, with
    // an optional drive letter); empty enters nothing. Result 0, or 1 when
    // the folder cannot be entered (the current folder is then unchanged).
    int enter(std::string_view folderField);

    // The folder the run works in: the entered one, else the current folder.
    std::filesystem::path folder() const;

    // Makes the remembered folder current again (once).
    void restore();

private:
    std::optional<std::filesystem::path> m_previous;
    std::filesystem::path m_folder;
};

} // namespace transfer_worker
