/*
 * Finds or creates the suite's private runtime folder and derives paths from it. It also finds the
 * current folder and the folder of the running program or of a loaded library. Those lookups give
 * an empty or "." path instead of failing, while the runtime folder gives an Error when it cannot
 * be made private.
 */
#include "platform/runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

Status ensurePrivateFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return systemError("cannot create " + folder.string());
    struct stat info {};
    // lstat, not stat, so a symbolic link placed at the name is seen and refused rather than
    // followed.
    if (::lstat(folder.c_str(), &info) != 0)
        return systemError("cannot inspect " + folder.string());
    if (S_ISLNK(info.st_mode))
        return Error{ENOTDIR, "the runtime folder " + folder.string() + " is a symbolic link", ENOTDIR};
    if (!S_ISDIR(info.st_mode))
        return Error{ENOTDIR, "the runtime folder " + folder.string() + " is not a folder", ENOTDIR};
    if (info.st_uid != ::getuid())
        return Error{EPERM, "the runtime folder " + folder.string() + " belongs to another user", EPERM};
    // Any group or other bit resets the mode to exactly 0700; for example, 0755 becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return systemError("the runtime folder " + folder.string() + " is open to others and cannot be restricted");
    return success();
}

} // namespace

Result<std::filesystem::path> runtimeFolder()
{
    std::filesystem::path folder;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored; without a usable one, uid 1000 gets /tmp/ecr-1000.
    if (xdg != nullptr && xdg[0] == '/')
        folder = std::filesystem::path(xdg) / "ecr";
    else
        folder = "/tmp/ecr-" + std::to_string(::getuid());
    if (auto status = ensurePrivateFolder(folder); !status)
        return status.error();
    return folder;
}

Result<std::filesystem::path> commandTempFilePath()
{
    auto folder = runtimeFolder();
    if (!folder)
        return folder.error();
    return *folder / "cmd.tmp";
}

std::filesystem::path currentFolder()
{
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : folder;
}

std::filesystem::path runningProgramFolder()
{
    std::error_code error;
    const auto programFile = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : programFile.parent_path();
}

std::filesystem::path programFolderOf(const void* address)
{
    Dl_info info {};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return {};
    std::error_code error;
    auto path = std::filesystem::canonical(info.dli_fname, error);
    // When the path cannot be resolved, it is made absolute without resolving links.
    if (error)
        path = std::filesystem::absolute(info.dli_fname, error);
    return path.parent_path();
}

} // namespace platform
