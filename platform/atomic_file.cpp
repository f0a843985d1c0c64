#include "platform/atomic_file.h"

#include "platform/interrupt_retry.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// Renaming over a symbolic link would replace the link itself; the file it
// names is the one the user means.
std::filesystem::path replacedFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
        return file;
    auto resolved = std::filesystem::weakly_canonical(file, error);
    return error ? file : resolved;
}

// Temporary files are named ".<target>.ecr-tmp-<writer's pid>-XXXXXX", so
// that one a killed writer left is known for what it is and whose it was.
std::string temporaryPrefix(const std::filesystem::path& file)
{
    return "." + file.filename().string() + ".ecr-tmp-";
}

// Removes the temporary files of file whose writers have ended; those of a
// writer that still lives (maybe in the middle of its own write) stay.
void removeLeftTemporaries(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        const long writer = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (writer <= 0 || end == nullptr || *end != '-' || std::strlen(end) != 7)
            continue;
        std::error_code ignored;
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH && entry.is_regular_file(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

// Creates the temporary file beside target, lets fill write it, flushes it
// and renames it over target. fill returns false with errno set.
Status replaceWith(const std::filesystem::path& file, const std::function<bool(int)>& fill,
                   AtomicWriteStage& failedStage)
{
    failedStage = AtomicWriteStage::Create;
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    removeLeftTemporaries(folder, file);
    std::string pattern =
        (folder / (temporaryPrefix(file) + std::to_string(::getpid()) + "-XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd)
        return systemError("cannot write " + file.string());
    failedStage = AtomicWriteStage::Write;

    struct stat existing {};
    mode_t mode = 0644;
    if (::stat(file.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    bool ok = ::fchmod(fd.get(), mode) == 0 && fill(fd.get()) && ::fsync(fd.get()) == 0;
    int error = errno;
    if (fd.reset() != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return systemError("cannot write " + file.string(), error);
    }
    return success();
}

} // namespace

Status writeFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return writeFileAtomically(file, content, ignored);
}

Status writeFileAtomically(const std::filesystem::path& file, std::string_view content,
                           AtomicWriteStage& failedStage)
{
    return replaceWith(replacedFile(file), [content](int fd) { return writeAll(fd, content); }, failedStage);
}

Status copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // A FIFO or a device would have the copy wait or never end.
    auto opened = RegularFile::open(source);
    if (!opened)
        return opened.error();
    const int in = opened->descriptor();
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return replaceWith(replacedFile(target), [in](int out) {
        std::array<char, 65536> buffer;
        for (;;) {
            const ssize_t got = retryOnInterrupt([&] { return ::read(in, buffer.data(), buffer.size()); });
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            if (!writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
                return false;
        }
    }, ignored);
}

Status overwriteFileInPlace(const std::filesystem::path& file, std::string_view content)
{
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return systemError("cannot write " + file.string());
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Error{EINVAL, "cannot write " + file.string() + ": not a regular file", EINVAL};
    bool ok = writeAll(fd.get(), content) && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) == 0 &&
              ::fsync(fd.get()) == 0;
    int error = errno;
    if (fd.reset() != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return systemError("cannot write " + file.string(), error);
    return success();
}

} // namespace platform
