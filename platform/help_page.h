#pragma once
// Help pages live in the program folder. A page name comes from data files,
// so it is refused when it could lead elsewhere: a "/" or "\", a ".." or a
// NUL. Windows help names (".hlp") stand for the ".html" page of the same name.
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The page's path inside programFolder when the name is acceptable and the
// page exists as a regular file (found case-insensitively), else nothing.
std::optional<std::filesystem::path> resolveHelpPage(const std::filesystem::path& programFolder,
                                                     std::string_view pageName);

} // namespace platform
