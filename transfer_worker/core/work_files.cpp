#include "transfer_worker/core/work_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/folder_entries.h"

namespace transfer_worker {
namespace {

// Enough numbered names for the failed runs anyone leaves unread.
constexpr int MaxKeptNames = 1000;

bool isWorkFileOf(const std::string& fileName, const std::string& prefix)
{
    return fileName.compare(0, prefix.size(), prefix) == 0 &&
           (fileName.size() == prefix.size() || fileName[prefix.size()] == '.');
}

// Renames file to the first free kept name beside it, never over a file.
std::optional<std::filesystem::path> renameToKeptName(const std::filesystem::path& file)
{
    for (int number = 1; number <= MaxKeptNames; ++number) {
        const std::string prefix = number == 1 ? "kept-" : "kept" + std::to_string(number) + "-";
        const auto kept = file.parent_path() / (prefix + file.filename().string());
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return kept;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path WorkNames::textWith(std::string_view extension) const
{
    return folder / ("#" + name + std::string(extension));
}

std::filesystem::path WorkNames::registerWith(std::string_view extension) const
{
    return folder / ("$#" + name + std::string(extension));
}

std::filesystem::path WorkNames::argumentWith(std::string_view extension) const
{
    return resolveInFolder(argument + std::string(extension), folder);
}

std::string partExtension(int part)
{
    if (part <= 1)
        return ".DAT";
    char text[8];
    std::snprintf(text, sizeof text, ".%03d", part % 1000);
    return text;
}

WorkNames makeWorkNames(std::string_view argument, const std::filesystem::path& workingFolder,
                        std::string_view extension)
{
    WorkNames names;
    names.argument = std::string(argument);
    names.name = std::string(platform::dos_path::lastComponent(argument));
    names.folder = workingFolder;
    names.text = names.textWith(extension);
    names.registerForm = names.registerWith(extension);
    return names;
}

std::filesystem::path resolveInFolder(std::string_view dosPath, const std::filesystem::path& folder)
{
    // Command lines may carry their paths in upper case: a file received into
    // a new name still lands in the folder whatever the case of its name.
    return platform::dos_path::findForWriting(platform::dos_path::toNative(dosPath, folder));
}

bool copyWorkFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    if (source.lexically_normal() == target.lexically_normal())
        return true;
    std::error_code error;
    // A second name of the same file (a link, another case): copying would
    // empty it.
    if (std::filesystem::equivalent(source, target, error))
        return true;
    // The target is often the user's own file: after a full disk or a kill it
    // must be the old file or the new one, never a cut one. The result code
    // says only that the text side failed; the reason (a read-only target,
    // another user's link) goes to standard error.
    auto copied = platform::copyFileAtomically(source, target);
    if (!copied)
        std::fprintf(stderr, "QV_RS: %s\n", copied.error().message.c_str());
    return copied.ok();
}

std::vector<std::filesystem::path> keepWorkFiles(const WorkNames& names)
{
    std::vector<std::filesystem::path> mine;
    std::error_code error;
    for (const auto& entry : platform::folderEntries(names.folder, error)) {
        const auto fileName = entry.path().filename().string();
        std::error_code statusError;
        if ((isWorkFileOf(fileName, "#" + names.name) || isWorkFileOf(fileName, "$#" + names.name)) &&
            std::filesystem::is_regular_file(entry.symlink_status(statusError)))
            mine.push_back(entry.path());
    }
    std::vector<std::filesystem::path> kept;
    for (const auto& file : mine) {
        if (auto renamed = renameToKeptName(file))
            kept.push_back(*renamed);
    }
    return kept;
}

bool copyIntoWorkFile(const std::filesystem::path& source, const std::filesystem::path& workFile)
{
    return platform::copyToOwnFileAtomically(source, workFile, platform::OwnFileAccess::Private).ok();
}

bool isWorkFileName(std::string_view fileName)
{
    if (fileName.starts_with('$'))
        fileName.remove_prefix(1);
    const auto dot = fileName.rfind('.');
    if (!fileName.starts_with('#') || dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot + 1);
    auto is = [extension](std::string_view wanted) {
        return extension.size() == wanted.size() &&
               std::equal(extension.begin(), extension.end(), wanted.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == b;
               });
    };
    const bool partNumber = extension.size() == 3 && std::all_of(extension.begin(), extension.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c)) != 0;
                            });
    return partNumber || is("DAT") || is("FDS") || is("BMP") || is("$$$");
}

void cleanUpWorkFiles(const std::filesystem::path& folder, const std::set<std::string>& names)
{
    for (const std::string_view prefix : {"$#", "#"}) {
        std::vector<std::filesystem::path> doomed;
        std::error_code error;
        for (const auto& entry : platform::folderEntries(folder, error)) {
            const auto fileName = entry.path().filename().string();
            const auto dot = fileName.rfind('.');
            if (!fileName.starts_with(prefix) || dot == std::string::npos || dot < prefix.size() ||
                !isWorkFileName(fileName) || !names.contains(fileName.substr(prefix.size(), dot - prefix.size())))
                continue;
            std::error_code statusError;
            // symlink_status: a link is never followed, and never removed.
            if (std::filesystem::is_regular_file(entry.symlink_status(statusError)))
                doomed.push_back(entry.path());
        }
        // A file that cannot be deleted stays; the next run of that name tries again.
        for (const auto& path : doomed)
            std::filesystem::remove(path, error);
    }
}

} // namespace transfer_worker
