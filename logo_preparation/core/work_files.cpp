#include "logo_preparation/core/work_files.h"

#include <cstdio>
#include <string>

#include "platform/atomic_file.h"

namespace logo_preparation {
namespace {

bool isBitmapName(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    if (extension.size() != 4)
        return false;
    for (char& c : extension)
        c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return extension == ".bmp";
}

void keepFirstFailure(platform::Status& first, platform::Status next)
{
    if (first && !next)
        first = std::move(next);
}

} // namespace

std::filesystem::path numberedTransferFile(const std::filesystem::path& programFolder, int number)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d", number);
    return programFolder / ("DRAVIK.$" + std::string(suffix));
}

platform::Status removeIfPresent(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error)
        return platform::systemError("cannot delete " + file.string(), error.value());
    return platform::success();
}

platform::Status deleteTransferTempFiles(const std::filesystem::path& programFolder)
{
    platform::Status result = platform::success();
    for (int number = 1;; ++number) {
        auto file = numberedTransferFile(programFolder, number);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
            break;
        auto removed = removeIfPresent(file);
        if (!removed) {
            // A file that stays would make this loop run for ever.
            keepFirstFailure(result, std::move(removed));
            break;
        }
    }
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::CallerTemp));
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::HandOver));
    return result;
}

platform::Status deleteWorkImages(const std::filesystem::path& programFolder)
{
    platform::Status result = removeIfPresent(programFolder / file_name::WorkImage);
    keepFirstFailure(result, removeIfPresent(programFolder / file_name::MemoryImage));
    return result;
}

platform::Status copyReplacing(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto copied = platform::copyFileAtomically(source, target);
    if (!copied)
        return platform::Error{copied.error().code,
                               "cannot copy " + source.string() + " to " + target.string() + ": " +
                                   copied.error().message,
                               copied.error().systemError};
    return platform::success();
}

std::optional<std::filesystem::path> findNewestBitmap(const std::filesystem::path& folder)
{
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (!isBitmapName(entry.path()) || !entry.is_regular_file(entryError))
            continue;
        auto time = entry.last_write_time(entryError);
        if (entryError)
            continue;
        if (!newest || time >= newestTime) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

} // namespace logo_preparation
