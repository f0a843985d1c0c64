#pragma once
// The entries of a folder, read without exceptions. A range-for over a
// std::filesystem::directory_iterator throws when reading the next entry
// fails (the error_code given to its constructor covers only the opening),
// and nothing in the suite catches it: the program would end.
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

// The entries read before the first failure; error tells of it (empty list
// and error set: the folder could not be opened).
std::vector<std::filesystem::directory_entry> folderEntries(const std::filesystem::path& folder,
                                                            std::error_code& error);

} // namespace platform
