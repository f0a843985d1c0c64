/*
 * Maps a page name from data files to a regular file in the program folder: unsafe names are
 * refused, ".hlp" becomes ".html", and the file is found case-insensitively.
 */
#include "platform/help_page.h"

#include <string>
#include <system_error>

#include "platform/dos_path.h"

namespace platform {

std::optional<std::filesystem::path> resolveHelpPage(const std::filesystem::path& programFolder,
                                                     std::string_view pageName)
{
    // The view is given length 3 so that the NUL is among the characters searched.
    if (pageName.empty() || pageName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        pageName.find("..") != std::string_view::npos)
        return std::nullopt;
    std::string name(pageName);
    std::string extension = dos_path::extensionOf(name);
    // OR-ing 0x20 folds ASCII upper case, so ".HLP" and ".Hlp" both match and "help.HLP" becomes
    // "help.html".
    if (extension.size() == 4 && (extension[1] | 0x20) == 'h' && (extension[2] | 0x20) == 'l' &&
        (extension[3] | 0x20) == 'p')
        name = dos_path::withoutExtension(name) + ".html";
    auto page = dos_path::findExisting(programFolder / name);
    // A FIFO, folder or device in a page's place is no page to show.
    std::error_code error;
    if (!page || !std::filesystem::is_regular_file(*page, error))
        return std::nullopt;
    return page;
}

} // namespace platform
