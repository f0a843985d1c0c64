#pragma once
// What a folder holds, to tell that a program changed no file it should
// not: every regular file below it with its content. Files larger than a
// bound (a huge sparse test file) and anything that is no regular file
// (a FIFO, a link, a link loop) are left out.
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "testing/file_contents.h"

namespace ecr_testing {

inline std::map<std::filesystem::path, std::string> folderContents(const std::filesystem::path& folder,
                                                                  std::uintmax_t largest = 64u << 20)
{
    std::map<std::filesystem::path, std::string> contents;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_symlink(ignored) || !it->is_regular_file(ignored))
            continue;
        if (std::filesystem::file_size(it->path(), ignored) <= largest)
            contents[it->path()] = readWholeFile(it->path());
    }
    return contents;
}

} // namespace ecr_testing
