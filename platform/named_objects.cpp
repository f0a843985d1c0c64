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

#include "platform/unique_fd.h"

namespace platform {
namespace {

// Written last by the creator, so an opener never uses a half-made mutex.
constexpr std::uint32_t MutexReady = 0x4D555458; // "MUTX"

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
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string sharedObjectName(std::string_view name)
{
    return "/" + std::string(name) + "." + std::to_string(::geteuid());
}

SharedMemory::SharedMemory(unsigned char* data, std::size_t size, std::string removeOnDestruction)
    : m_data(data), m_size(size), m_removeName(std::move(removeOnDestruction))
{
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_removeName(std::exchange(other.m_removeName, {}))
{
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_removeName = std::exchange(other.m_removeName, {});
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
    if (!m_removeName.empty())
        ::shm_unlink(m_removeName.c_str());
    m_data = nullptr;
    m_size = 0;
    m_removeName.clear();
}

Result<SharedMemory> SharedMemory::create(std::string_view name, std::size_t size)
{
    return createSystemObject(sharedObjectName(name), size);
}

Result<SharedMemory> SharedMemory::open(std::string_view name, std::size_t minimumSize, int missingCode)
{
    return openSystemObject(sharedObjectName(name), minimumSize, missingCode);
}

Result<SharedMemory> SharedMemory::createSystemObject(const std::string& systemName, std::size_t size)
{
    ::shm_unlink(systemName.c_str()); // a stale object of a process that died
    UniqueFd fd(::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd)
        return systemError("cannot create " + systemName);
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
        auto error = systemError("cannot size " + systemName);
        ::shm_unlink(systemName.c_str());
        return error;
    }
    auto data = mapShared(fd.get(), size);
    if (!data) {
        ::shm_unlink(systemName.c_str());
        return data.error();
    }
    return SharedMemory(*data, size, systemName);
}

Result<SharedMemory> SharedMemory::openSystemObject(const std::string& systemName, std::size_t minimumSize,
                                                    int missingCode)
{
    UniqueFd fd(::shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (!fd)
        return missing(missingCode, systemName, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return missing(missingCode, systemName, std::string("cannot be inspected: ") + std::strerror(errno));
    if (info.st_uid != ::geteuid())
        return missing(missingCode, systemName, "belongs to another user");
    if ((info.st_mode & 077) != 0)
        return missing(missingCode, systemName, "is open to other users (mode " + modeText(info.st_mode) + ")");
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0 || size < minimumSize)
        return missing(missingCode, systemName, "is too small");
    auto data = mapShared(fd.get(), size);
    if (!data)
        return missing(missingCode, systemName, data.error().message);
    return SharedMemory(*data, size, {});
}

struct NamedMutex::Layout {
    std::atomic<std::uint32_t> ready;
    pthread_mutex_t mutex;
};

NamedMutex::Layout* NamedMutex::layout() const
{
    return reinterpret_cast<Layout*>(m_block.data());
}

Result<NamedMutex> NamedMutex::create(std::string_view name)
{
    auto block = SharedMemory::create(name, sizeof(Layout));
    if (!block)
        return block.error();
    auto* layout = new (block->data()) Layout{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const int error = pthread_mutex_init(&layout->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (error != 0)
        return systemError("cannot initialise mutex " + std::string(name), error);
    layout->ready.store(MutexReady, std::memory_order_release);
    return NamedMutex(std::move(*block));
}

Result<NamedMutex> NamedMutex::open(std::string_view name, int missingCode)
{
    auto block = SharedMemory::open(name, sizeof(Layout), missingCode);
    if (!block)
        return block.error();
    auto* layout = reinterpret_cast<Layout*>(block->data());
    if (layout->ready.load(std::memory_order_acquire) != MutexReady)
        return missing(missingCode, sharedObjectName(name), "is not initialised");
    return NamedMutex(std::move(*block));
}

Status NamedMutex::lock()
{
    int error = pthread_mutex_lock(&layout()->mutex);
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
