#include "platform/atomic_file.h"

#include "platform/folder_entries.h"
#include "platform/interrupt_retry.h"
#include "platform/regular_file.h"
#include "platform/test_stop.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"
#include "platform/write_target.h"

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

// Temporary files are named ".<target>.ecr-tmp-<writer's pid>-XXXXXX", so
// that one a killed writer left is known for what it is and whose it was.
constexpr std::string_view TemporaryMark = ".ecr-tmp-";

std::string temporaryPrefix(const std::filesystem::path& file)
{
    return "." + file.filename().string() + std::string(TemporaryMark);
}

// The writer's process id of a temporary file's name, 0 for another name.
long temporaryWriter(const std::string& name)
{
    const auto mark = name.rfind(TemporaryMark);
    if (name.empty() || name.front() != '.' || mark == std::string::npos || mark == 0)
        return 0;
    char* end = nullptr;
    const long writer = std::strtol(name.c_str() + mark + TemporaryMark.size(), &end, 10);
    if (writer <= 0 || end == nullptr || *end != '-' || std::strlen(end) != 7)
        return 0;
    return writer;
}

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

using Fill = std::function<bool(int)>;

bool applyAttributes(int fd, const ReplacementAttributes& attributes)
{
    if (attributes.owner && attributes.group && ::fchown(fd, *attributes.owner, *attributes.group) != 0) {
        // Only the superuser gives a file away; the group is kept when the
        // user belongs to it, else the new file has the user's group.
        (void)::fchown(fd, static_cast<uid_t>(-1), *attributes.group);
    }
    // After the change of owner, which clears the set-id bits.
    return ::fchmod(fd, attributes.mode) == 0;
}

// How the whole temporary file takes its name: over whatever stands there,
// or only where nothing does (EEXIST otherwise).
enum class Naming { Replace, NewOnly };

int giveName(const std::string& temporary, const std::filesystem::path& file, Naming naming)
{
    if (naming == Naming::Replace)
        return ::rename(temporary.c_str(), file.c_str());
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that rename: a hard link fails where the name is
    // taken just the same.
    if (::link(temporary.c_str(), file.c_str()) != 0)
        return -1;
    ::unlink(temporary.c_str());
    return 0;
}

// Creates the temporary file beside target.file, gives it the attributes,
// lets fill write it, flushes it and gives it target.file's name. fill
// returns false with errno set. Messages name `named`.
Status replaceWith(const std::filesystem::path& named, const WriteTarget& target, const Fill& fill,
                   AtomicWriteStage& failedStage, Naming naming = Naming::Replace)
{
    failedStage = AtomicWriteStage::Create;
    removeLeftTemporaries(folderOf(target.file));
    std::string pattern =
        (folderOf(target.file) / (temporaryPrefix(target.file) + std::to_string(::getpid()) + "-XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd)
        return systemError("cannot write " + named.string());
    failedStage = AtomicWriteStage::Write;

    bool ok = applyAttributes(fd.get(), target.attributes) && fill(fd.get()) && ::fsync(fd.get()) == 0;
    int error = errno;
    if (fd.reset() != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && giveName(pattern, target.file, naming) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return systemError("cannot write " + named.string(), error);
    }
    return success();
}

Fill contentFill(std::string_view content)
{
    return [content](int fd) { return writeAll(fd, content); };
}

Fill copyFill(int in)
{
    return [in](int out) {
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
    };
}

WriteTarget ownTarget(const std::filesystem::path& file, OwnFileAccess access)
{
    if (access == OwnFileAccess::Private)
        return WriteTarget{file, {0600, std::nullopt, std::nullopt}};
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return WriteTarget{file, {static_cast<mode_t>(status.st_mode & 0777), std::nullopt, std::nullopt}};
    return WriteTarget{file, {static_cast<mode_t>(0666 & ~currentUmask()), std::nullopt, std::nullopt}};
}

Status writeDocument(const std::filesystem::path& file, const Fill& fill, AtomicWriteStage& failedStage)
{
    failedStage = AtomicWriteStage::Create;
    auto target = documentTarget(file);
    if (!target)
        return target.error();
    return replaceWith(file, *target, fill, failedStage);
}

// An existing regular file opened for writing where it stands: a last link
// is not followed and a FIFO is neither waited on nor written.
Result<UniqueFd> openInPlace(const std::filesystem::path& file, int access = O_WRONLY)
{
    UniqueFd fd(::open(file.c_str(), access | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return systemError("cannot write " + file.string());
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Error{EINVAL, "cannot write " + file.string() + ": not a regular file", EINVAL};
    return fd;
}

// Syncs and closes after a change in place that went as ok tells (error:
// its errno); the close may be the first to report a failure.
Status finishInPlace(const std::filesystem::path& file, UniqueFd& fd, bool ok, int error)
{
    ok = ok && ::fsync(fd.get()) == 0;
    if (!ok && error == 0)
        error = errno != 0 ? errno : EIO;
    if (fd.reset() != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return systemError("cannot write " + file.string(), error);
    return success();
}

// Empties a file where it stands (which needs no space), for a result that
// can be neither replaced nor removed.
bool emptyInPlace(const std::filesystem::path& file)
{
    auto fd = openInPlace(file);
    if (!fd)
        return false;
    const bool emptied = ::ftruncate(fd->get(), 0) == 0;
    return finishInPlace(file, *fd, emptied, errno).ok();
}

// Before a result file is replaced (which takes a temporary file, its
// sync and the rename), its old value goes where it stands, so that a
// writer killed at any instant of the replacement never leaves it: the new
// content is written over it where that needs no new space, else it is
// emptied. One the user cannot write there is taken away by its name. Only
// the program's own single-named regular file is touched; whatever else
// stands at the name (a link to another file, a second name of one,
// another user's file) is taken away by its name, as the rename would
// replace it, so its content is read through the name no longer and the
// other file is left as it is. A failure here leaves the replacement and
// its fallbacks to do the work.
void clearOldResult(const std::filesystem::path& file, std::string_view content)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return;
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid()) {
        ::unlink(file.c_str());
        return;
    }
    auto fd = openInPlace(file);
    if (!fd) {
        ::unlink(file.c_str());
        return;
    }
    // Emptied first: a write cut short (a file size limit) leaves a part of
    // the new value, never a mix with the old one.
    if (::ftruncate(fd->get(), 0) != 0)
        return;
    if (content.size() <= static_cast<std::size_t>(status.st_size))
        (void)writeAll(fd->get(), content);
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
    return writeDocument(file, contentFill(content), failedStage);
}

Status copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // A FIFO or a device would have the copy wait or never end.
    auto opened = RegularFile::open(source);
    if (!opened)
        return opened.error();
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return writeDocument(target, copyFill(opened->descriptor()), ignored);
}

Status writeOwnFileAtomically(const std::filesystem::path& file, std::string_view content, OwnFileAccess access)
{
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return replaceWith(file, ownTarget(file, access), contentFill(content), ignored);
}

Status copyToOwnFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                               OwnFileAccess access)
{
    auto opened = RegularFile::open(source);
    if (!opened)
        return opened.error();
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return replaceWith(target, ownTarget(target, access), copyFill(opened->descriptor()), ignored);
}

Status createFileAtomically(const std::filesystem::path& file, std::string_view content)
{
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    return replaceWith(file, ownTarget(file, OwnFileAccess::Shared), contentFill(content), ignored, Naming::NewOnly);
}

Result<UniqueFd> createOwnFileAfresh(const std::filesystem::path& file, OwnFileAccess access)
{
    const WriteTarget target = ownTarget(file, access);
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return Error{EISDIR, "cannot write " + file.string() + ": a folder stands there", EISDIR};
        if (::unlink(file.c_str()) != 0)
            return systemError("cannot write " + file.string() + ": what stands there cannot be removed");
    }
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return systemError("cannot write " + file.string());
    // Exactly the mode asked for, whatever the umask took from it.
    if (::fchmod(fd.get(), target.attributes.mode) != 0)
        return systemError("cannot write " + file.string());
    return fd;
}

Status writeResultFile(const std::filesystem::path& file, std::string_view content, OwnFileAccess access)
{
    // Its owner must always be able to read the result, whatever mode an
    // earlier file had.
    WriteTarget target = ownTarget(file, access);
    target.attributes.mode |= S_IRUSR;
    clearOldResult(file, content);
    stopHereForTests("result-replace");
    AtomicWriteStage ignored = AtomicWriteStage::Create;
    auto replaced = replaceWith(file, target, contentFill(content), ignored);
    if (replaced)
        return replaced;
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return replaced; // no old result to survive
    const bool regular = S_ISREG(status.st_mode);
    const bool fits = regular && content.size() <= static_cast<std::size_t>(status.st_size);
    if (fits && overwriteFileInPlace(file, content))
        return success();
    const std::string failed = replaced.error().message;
    const int cause = replaced.error().systemError;
    if (!S_ISDIR(status.st_mode) && ::unlink(file.c_str()) == 0)
        return Error{cause, failed + "; the old " + file.filename().string() + " was removed", cause};
    // A folder that allows no removal: rewritten where it stands, or at
    // least emptied, never left at its old content.
    if (regular && overwriteFileInPlace(file, content))
        return success();
    if (regular && emptyInPlace(file))
        return Error{cause, failed + "; the old " + file.filename().string() + " was emptied", cause};
    return Error{cause, failed + "; the old " + file.filename().string() + " could be neither removed nor emptied",
                 cause};
}

void removeLeftTemporaries(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : platform::folderEntries(folder, error)) {
        const long writer = temporaryWriter(entry.path().filename().string());
        if (writer == 0)
            continue;
        std::error_code ignored;
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH && entry.is_regular_file(ignored) &&
            !entry.is_symlink(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

Status overwriteFileInPlace(const std::filesystem::path& file, std::string_view content)
{
    auto fd = openInPlace(file);
    if (!fd)
        return fd.error();
    errno = 0;
    const bool ok = writeAll(fd->get(), content) && ::ftruncate(fd->get(), static_cast<off_t>(content.size())) == 0;
    return finishInPlace(file, *fd, ok, errno);
}

Status overwriteBytesInPlace(const std::filesystem::path& file, std::uint64_t offset, std::string_view bytes,
                             std::string_view expected)
{
    auto fd = openInPlace(file, O_RDWR);
    if (!fd)
        return fd.error();
    struct stat status {};
    if (::fstat(fd->get(), &status) != 0 || offset + bytes.size() > static_cast<std::uint64_t>(status.st_size))
        return Error{EINVAL, "cannot write " + file.string() + ": past its end", EINVAL};
    std::string standing(expected.size(), '\0');
    if (::pread(fd->get(), standing.data(), standing.size(), static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(standing.size()) ||
        standing != expected)
        return Error{EAGAIN, "cannot write " + file.string() + ": it changed meanwhile", EAGAIN};
    errno = 0;
    const ssize_t written = ::pwrite(fd->get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    return finishInPlace(file, *fd, written == static_cast<ssize_t>(bytes.size()), errno);
}

} // namespace platform
