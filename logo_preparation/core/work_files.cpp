/*
 * Names the work files that a job keeps in the program folder, deletes them after a job, copies
 * files in and out of that folder, tells whether a save target resolves to one of those files, and
 * finds the newest bitmap in a folder. Each deletion is tried even after an earlier one failed,
 * and the caller gets the first failure. Both copy functions pass the platform's status on with
 * both paths added to its message. Every path is built by joining a name to the program folder.
 */
#include "logo_preparation/core/work_files.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/atomic_file.h"
#include "platform/folder_entries.h"
#include "platform/write_target.h"

namespace logo_preparation {
namespace {

// The extension must be exactly four characters and is lowered in ASCII only: "logo.BMP" gives
// ".bmp" and passes, while "x.bmpx" fails on its length.
bool isBitmapName(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    if (extension.size() != 4)
        return false;
    for (char& c : extension)
        c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return extension == ".bmp";
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return text;
}

// Only a success is replaced, so a later failure never hides the first one.
void keepFirstFailure(platform::Status& first, platform::Status next)
{
    if (first && !next)
        first = std::move(next);
}

} // namespace

std::filesystem::path numberedTransferFile(const std::filesystem::path& programFolder, int number)
{
    char suffix[16];
    // The number is padded to two digits: 3 gives "03", 12 gives "12" and 100 gives "100". Sixteen
    // bytes hold any int.
    std::snprintf(suffix, sizeof suffix, "%02d", number);
    return programFolder / ("DRAVIK.$" + std::string(suffix));
}

platform::Status removeIfPresent(const std::filesystem::path& file)
{
    std::error_code error;
    // Removing a file that is absent sets no error, so a missing file counts as success.
    std::filesystem::remove(file, error);
    if (error)
        return platform::systemError("cannot delete " + file.string(), error.value());
    return platform::success();
}

platform::Status deleteTransferTempFiles(const std::filesystem::path& programFolder)
{
    platform::Status result = platform::success();
    // The loop stops at the first number that is absent: with $01 and $02 present and $03 absent,
    // it deletes two files and stops.
    for (int number = 1;; ++number) {
        auto file = numberedTransferFile(programFolder, number);
        std::error_code error;
        // symlink_status makes a dangling link count as present, and the link itself is removed. A
        // status that cannot be read also ends the loop.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
            break;
        auto removed = removeIfPresent(file);
        if (!removed) {
            // A file that stays would make this loop run for ever.
            keepFirstFailure(result, std::move(removed));
            break;
        }
    }
    // These two deletions run even when a numbered file could not be deleted.
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::CallerTemp));
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::HandOver));
    return result;
}

platform::Status deleteWorkImages(const std::filesystem::path& programFolder)
{
    // "Image.cnv" is still deleted when "Image.wrk" could not be, and the result stays the first
    // failure.
    platform::Status result = removeIfPresent(programFolder / file_name::WorkImage);
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::MemoryImage));
    return result;
}

namespace {

// A copy's outcome; a failure names both files.
platform::Status namingBoth(const platform::Status& copied, const std::filesystem::path& source,
                            const std::filesystem::path& target)
{
    if (copied)
        return platform::success();
    // The error code and the system error are kept; only the message gains both paths.
    return platform::Error{copied.error().code,
                           "cannot copy " + source.string() + " to " + target.string() + ": " + copied.error().message,
                           copied.error().systemError};
}

} // namespace

platform::Status copyToWorkFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    return namingBoth(platform::copyToOwnFileAtomically(source, target, platform::OwnFileAccess::Shared), source,
                      target);
}

platform::Status copyToUserFile(const std::filesystem::path& source, const std::filesystem::path& target)
{
    return namingBoth(platform::copyFileAtomically(source, target), source, target);
}

bool isWorkFile(const std::filesystem::path& programFolder, const std::filesystem::path& target)
{
    std::error_code error;
    const auto folder = std::filesystem::weakly_canonical(programFolder, error);
    // The file the save writes: target's links followed as the write
    // follows them, to a file not there yet too.
    const auto written = platform::documentTarget(target);
    const auto file = std::filesystem::weakly_canonical(written ? written->file : target, error);
    // The file must lie directly in the folder, so a work file's name in a subfolder does not
    // count.
    if (error || file.parent_path() != folder)
        return false;
    // Both sides are lowered, so "IMAGE.CNV" matches "Image.cnv".
    const std::string name = lowerCase(file.filename().string());
    for (std::string_view workFile :
         {file_name::MemoryImage, file_name::HexDump, file_name::WorkImage, file_name::PreviewBitmap,
          file_name::HandOver, file_name::CallerTemp, file_name::StaleLink, file_name::Settings,
          file_name::TransferLog})
        if (name == lowerCase(std::string(workFile)))
            return true;
    // "DRAVIK.$" and a number: the clean-up deletes them from 1 upwards.
    constexpr std::string_view numbered = "dravik.$";
    // At least one digit must follow: "dravik.$07" and "dravik.$123" match, "dravik.$" alone does
    // not.
    return name.size() > numbered.size() && name.starts_with(numbered) &&
           std::all_of(name.begin() + numbered.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::filesystem::path> findNewestBitmap(const std::filesystem::path& folder)
{
    std::optional<std::filesystem::path> newest;
    // This value is read only after newest has been set.
    std::filesystem::file_time_type newestTime;
    std::error_code error;
    // The listing error is not inspected; only the entries the listing yields are weighed.
    for (const auto& entry : platform::folderEntries(folder, error)) {
        std::error_code entryError;
        // The name is tested first, which needs no status. is_regular_file follows links, so a
        // link to a regular bitmap counts.
        if (!isBitmapName(entry.path()) || !entry.is_regular_file(entryError))
            continue;
        auto time = entry.last_write_time(entryError);
        if (entryError)
            continue;
        // With ">=", an entry listed later wins over an earlier one with the same time.
        if (!newest || time >= newestTime) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

} // namespace logo_preparation
