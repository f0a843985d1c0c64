/*
 * Maps named shared blocks and pthread mutexes as files of the runtime folder. sharedObjectPath
 * checks the name and joins it to the folder. create unlinks any old file, creates a new one
 * exclusively, allocates and maps it, and keeps the path so release unlinks it. open checks type,
 * owner, mode and size before mapping. NamedMutex puts a Layout, a ready word and a process-shared
 * robust mutex, at the start of a block; open accepts the block only after the creator has stored
 * the ready word.
 */
#include "platform/named_objects.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/runtime_folder.h"
#include "platform/unique_fd.h"
#include "platform/user_names.h"

namespace platform {
namespace {

// Written last by the creator, so an opener never uses a half-made mutex.
constexpr std::uint32_t MutexReady = 0x4D555458; // "MUTX"

// Every open failure carries the caller's code and no system error, so an opener treats each one
// as the object being absent.
Error missing(int code, std::string_view name, std::string_view why)
{
    return Error{code, std::string(name) + ": " + std::string(why), 0};
}

Result<unsigned char*> mapShared(int fd, std::size_t size)
{
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED)
        return systemError("cannot map shared memory");
    return static_cast<unsigned char*>(address);
}

std::string modeText(mode_t mode)
{
    char text[8];
    // Prints the permission bits as four octal digits, for example 0644 for a file that group and
    // others can read.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Only the superuser can put an object into another user's runtime folder;
// the folder's owner can remove it.
std::string foreignOwner(uid_t owner)
{
    return "belongs to " + describeUser(owner) + ", not to this user; remove it and start again";
}

} // namespace

Result<std::filesystem::path> sharedObjectPath(std::string_view name)
{
    // Refusing '/', "." and ".." keeps every name a single entry directly inside the runtime
    // folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        return Error{EINVAL, "\"" + std::string(name) + "\" cannot name a shared object", EINVAL};
    auto folder = runtimeFolder();
    if (!folder)
        return folder.error();
    return *folder / name;
}

SharedMemory::SharedMemory(unsigned char* data, std::size_t size, std::filesystem::path removeOnDestruction)
    : m_data(data), m_size(size), m_removeFile(std::move(removeOnDestruction))
{
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_removeFile(std::exchange(other.m_removeFile, {}))
{
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept
{
    if (this != &other) {
        // The current block is unmapped, and a creator's file unlinked, before the other block is
        // taken over.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_removeFile = std::exchange(other.m_removeFile, {});
    }
    return *this;
}

SharedMemory::~SharedMemory()
{
    release();
}

void SharedMemory::release()
{
    if (m_data != nullptr)
        ::munmap(m_data, m_size);
    if (!m_removeFile.empty())
        ::unlink(m_removeFile.c_str());
    m_data = nullptr;
    m_size = 0;
    m_removeFile.clear();
}

Result<SharedMemory> SharedMemory::create(std::string_view name, std::size_t size)
{
    auto path = sharedObjectPath(name);
    if (!path)
        return path.error();
    const std::string file = path->string();
    ::unlink(file.c_str()); // a stale object of a process that died
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return systemError("cannot create " + file);
    // Every page is given its space now: a mapping whose page finds the disk
    // full later would kill the process that writes it.
    if (const int error = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(size)); error != 0) {
        ::unlink(file.c_str());
        return systemError("cannot make room for " + file, error);
    }
    auto data = mapShared(fd.get(), size);
    if (!data) {
        ::unlink(file.c_str());
        return data.error();
    }
    return SharedMemory(*data, size, *path);
}

Result<SharedMemory> SharedMemory::open(std::string_view name, std::size_t minimumSize, int missingCode)
{
    auto path = sharedObjectPath(name);
    if (!path)
        return missing(missingCode, name, path.error().message);
    const std::string file = path->string();
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd) {
        // errno is saved first because the lstat below may overwrite it.
        const int error = errno;
        if (error == EACCES && ::lstat(file.c_str(), &info) == 0 && info.st_uid != ::geteuid())
            return missing(missingCode, file, foreignOwner(info.st_uid));
        return missing(missingCode, file, std::string("cannot be opened: ") + std::strerror(error));
    }
    if (::fstat(fd.get(), &info) != 0)
        return missing(missingCode, file, std::string("cannot be inspected: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return missing(missingCode, file, "is not a regular file");
    if (info.st_uid != ::geteuid())
        return missing(missingCode, file, foreignOwner(info.st_uid));
    if ((info.st_mode & 077) != 0)
        return missing(missingCode, file, "is open to other users (mode " + modeText(info.st_mode) + ")");
    const auto size = static_cast<std::size_t>(info.st_size);
    // An empty file is refused even when minimumSize is zero, because mmap with a length of zero
    // fails.
    if (size == 0 || size < minimumSize)
        return missing(missingCode, file, "is too small");
    auto data = mapShared(fd.get(), size);
    if (!data)
        return missing(missingCode, file, data.error().message);
    return SharedMemory(*data, size, {});
}

struct NamedMutex::Layout {
    std::atomic<std::uint32_t> ready;
    pthread_mutex_t mutex;
};

NamedMutex::Layout* NamedMutex::layout() const
{
    // The Layout sits at offset zero. create sizes the block to exactly sizeof(Layout), and open
    // requires at least that much.
    return reinterpret_cast<Layout*>(m_block.data());
}

Result<NamedMutex> NamedMutex::create(std::string_view name)
{
    auto block = SharedMemory::create(name, sizeof(Layout));
    if (!block)
        return block.error();
    // Placement new value-initialises the Layout, so ready holds zero until the mutex has been set
    // up.
    auto* layout = new (block->data()) Layout{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const int error = pthread_mutex_init(&layout->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // Returning here destroys the block, which unlinks its file, so no uninitialised mutex is left
    // under the name.
    if (error != 0)
        return systemError("cannot initialise mutex " + std::string(name), error);
    // This release store pairs with the acquire load in open: an opener that reads MutexReady also
    // sees the initialised mutex. An opener arriving earlier gets "is not initialised".
    layout->ready.store(MutexReady, std::memory_order_release);
    return NamedMutex(std::move(*block));
}

Result<NamedMutex> NamedMutex::open(std::string_view name, int missingCode)
{
    auto block = SharedMemory::open(name, sizeof(Layout), missingCode);
    if (!block)
        return block.error();
    auto* layout = reinterpret_cast<Layout*>(block->data());
    if (layout->ready.load(std::memory_order_acquire) != MutexReady) {
        auto path = sharedObjectPath(name);
        return missing(missingCode, path ? path->string() : std::string(name), "is not initialised");
    }
    return NamedMutex(std::move(*block));
}

Status NamedMutex::lock()
{
    int error = pthread_mutex_lock(&layout()->mutex);
    // EOWNERDEAD means the lock is now held but its previous owner died. pthread_mutex_consistent
    // marks it usable again; if the mutex were unlocked without that call, it would become
    // permanently unusable.
    if (error == EOWNERDEAD)
        error = pthread_mutex_consistent(&layout()->mutex);
    if (error != 0)
        return systemError("cannot lock a named mutex", error);
    return success();
}

void NamedMutex::unlock()
{
    pthread_mutex_unlock(&layout()->mutex);
}

} // namespace platform
