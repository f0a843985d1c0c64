/*
 * Switches the process's current folder to the one a command-file header names and back again.
 * enter makes the DOS path native against the current folder, finds the existing directory and
 * changes to it; only the first successful enter records the prior folder, so after several enters
 * restore still goes back to the folder current before the first one. restore, also run by the
 * destructor, switches back once and forgets both paths.
 */
#include "transfer_worker/core/working_folder.h"

#include <system_error>

#include "platform/dos_path.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {

WorkingFolderScope::~WorkingFolderScope() { restore(); }

int WorkingFolderScope::enter(std::string_view folderField)
{
    if (folderField.empty())
        return result::Success;
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    if (error)
        return result::Malformed;
    // A missing path or one that is not a directory gives Malformed before the current folder is
    // touched.
    auto target = platform::dos_path::findExisting(platform::dos_path::toNative(folderField, current));
    if (!target || !std::filesystem::is_directory(*target, error))
        return result::Malformed;
    std::filesystem::current_path(*target, error);
    if (error)
        return result::Malformed;
    // Remember the folder only once entered, so a failed enter restores nothing.
    if (!m_previous)
        m_previous = current;
    m_folder = *target;
    return result::Success;
}

std::filesystem::path WorkingFolderScope::folder() const
{
    if (!m_folder.empty())
        return m_folder;
    std::error_code error;
    // With no folder entered this is the current folder; if current_path fails, the result is an
    // empty path.
    return std::filesystem::current_path(error);
}

void WorkingFolderScope::restore()
{
    if (!m_previous)
        return;
    std::error_code error;
    // A failed switch back is ignored, and the state is still cleared, so a second restore does
    // nothing.
    std::filesystem::current_path(*m_previous, error);
    m_previous.reset();
    m_folder.clear();
}

} // namespace transfer_worker
