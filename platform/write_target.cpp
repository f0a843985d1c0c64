#include "platform/write_target.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/user_names.h"

namespace platform {
namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit

Error refused(const std::filesystem::path& named, const std::string& why, int error = EACCES)
{
    return Error{error, "cannot write " + named.string() + ": " + why, error};
}

// A link inside a folder that others may write (a shared folder such as
// /tmp, or a program folder shared by a group, sticky or not) may have been
// planted by any of them: it is followed only when it belongs to the user or
// to the folder's owner, who could change the folder anyway.
Status checkSharedFolderLink(const std::filesystem::path& named, const std::filesystem::path& folder,
                             const struct stat& link)
{
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        return systemError("cannot write " + named.string());
    const bool othersMayWrite = (folderStatus.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!othersMayWrite || link.st_uid == ::geteuid() || link.st_uid == folderStatus.st_uid)
        return success();
    return refused(named, "it is a link of another user (" + describeUser(link.st_uid) + ") in the shared folder " +
                              folder.string() + ", which is not followed");
}

Result<WriteTarget> existingTarget(const std::filesystem::path& named, const std::filesystem::path& file,
                                   const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return refused(named, "not a regular file", EINVAL);
    // All write bits clear is the read-only attribute: refused whoever asks,
    // so that even the superuser does not replace it.
    if ((status.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0)
        return refused(named, "the file is read-only for you");
    return WriteTarget{file, {static_cast<mode_t>(status.st_mode & 07777), status.st_uid, status.st_gid}};
}

} // namespace

Result<std::filesystem::path> followUserLinks(const std::filesystem::path& named)
{
    std::filesystem::path current = named;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return systemError("cannot write " + named.string());
            return current; // a new file (maybe where a dangling link points)
        }
        if (!S_ISLNK(status.st_mode))
            return current;
        const std::filesystem::path folder = current.parent_path().empty() ? "." : current.parent_path();
        if (auto trusted = checkSharedFolderLink(named, folder, status); !trusted)
            return trusted.error();
        std::error_code error;
        const auto destination = std::filesystem::read_symlink(current, error);
        if (error)
            return systemError("cannot write " + named.string(), error.value());
        current = destination.is_absolute() ? destination : folder / destination;
    }
    return refused(named, "too many levels of symbolic links", ELOOP);
}

Result<WriteTarget> documentTarget(const std::filesystem::path& named)
{
    auto file = followUserLinks(named);
    if (!file)
        return file.error();
    struct stat status {};
    if (::lstat(file->c_str(), &status) != 0) {
        if (errno != ENOENT)
            return systemError("cannot write " + named.string());
        return WriteTarget{*file, {static_cast<mode_t>(0666 & ~currentUmask()), std::nullopt, std::nullopt}};
    }
    return existingTarget(named, *file, status);
}

mode_t currentUmask()
{
    // Linux tells the mask in /proc; setting and restoring it instead would
    // race with files other threads create meanwhile.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace platform
