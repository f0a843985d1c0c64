/*
 * Collects a folder's entries by opening and advancing the iterator with error_code overloads, so
 * a failed open or step ends the loop with error set rather than throwing.
 */
#include "platform/folder_entries.h"

namespace platform {

std::vector<std::filesystem::directory_entry> folderEntries(const std::filesystem::path& folder,
                                                            std::error_code& error)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        entries.push_back(*entry);
    return entries;
}

} // namespace platform
