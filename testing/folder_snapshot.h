#pragma once
// What a folder holds, to check that a program changed nothing but what it
// was meant to: every entry below the folder by relative path, as its kind
// and its content's size and digest (a regular file), its target (a link)
// or nothing (a folder, a FIFO). Links are not followed and FIFOs never
// opened, so taking a snapshot never waits; a file too large to read whole
// (a huge sparse test file) shows by its size alone.
#include <filesystem>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "testing/file_contents.h"

namespace ecr_testing {

using FolderSnapshot = std::map<std::string, std::string>;

inline constexpr std::uintmax_t LargestFileReadForASnapshot = 64u << 20;

// How a regular file of this content shows in a snapshot: short enough to
// be printed when a check fails.
inline std::string fileEntry(std::string_view content)
{
    std::uint64_t digest = 14695981039346656037ull; // FNV-1a
    for (unsigned char byte : content)
        digest = (digest ^ byte) * 1099511628211ull;
    return "file of " + std::to_string(content.size()) + " bytes, digest " + std::to_string(digest);
}

inline FolderSnapshot snapshotOf(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    FolderSnapshot entries;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().lexically_relative(folder).string();
        const auto status = entry->symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "link to " + fs::read_symlink(entry->path()).string();
        else if (fs::is_regular_file(status)) {
            std::error_code sizeError;
            const std::uintmax_t size = entry->file_size(sizeError);
            entries[name] = !sizeError && size > LargestFileReadForASnapshot
                                ? "file of " + std::to_string(size) + " bytes, not read"
                                : fileEntry(readWholeFile(entry->path()));
        }
        else if (fs::is_directory(status))
            entries[name] = "folder";
        else if (fs::is_fifo(status))
            entries[name] = "fifo";
        else
            entries[name] = "other";
    }
    return entries;
}

// The entries of after that differ from before or are new, and those gone
// ("gone"), by name.
inline FolderSnapshot changesBetween(const FolderSnapshot& before, const FolderSnapshot& after)
{
    FolderSnapshot changes;
    for (const auto& [name, what] : after) {
        auto old = before.find(name);
        if (old == before.end() || old->second != what)
            changes[name] = what;
    }
    for (const auto& [name, what] : before)
        if (!after.count(name))
            changes[name] = "gone";
    return changes;
}

} // namespace ecr_testing
