#pragma once
// Named objects that several processes of one user share: blocks of shared
// memory and mutexes, in place of Win32 named file mappings and named
// mutexes.
//
// A block named N is the file N in the user's runtime folder (see
// runtime_folder.h), mode 0600, which every process of the user maps
// shared. A mutex named M is such a block of its own holding a
// process-shared, robust pthread mutex: when its owner dies while holding
// it, the next locker gets it and the mutex stays usable, like an abandoned
// Win32 mutex. The runtime folder is the user's alone (0700, refused when it
// is a link or another user's), so no other user can take a name first,
// plant an object or read one; processes meet when they share the runtime
// folder, as they do for their window messages.
//
// The creator (the communication library) removes a stale object of the same
// name first and then creates the object exclusively; it removes the name
// again when its object is destroyed (processes that opened it keep their
// mapping). An opener (the transfer worker) never creates anything: an object
// that is missing, not yet initialised, of another owner or readable by
// others gives the caller's error code.
//
// The whole block is allocated when it is made, so a full disk fails the
// creation and never a later write into the mapping. A block stays mapped
// for the object's life; a shared mapping is coherent between processes, so
// nothing has to be flushed after a write.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// The file of the object called name: "<runtime folder>/name".
Result<std::filesystem::path> sharedObjectPath(std::string_view name);

class SharedMemory {
public:
    // Creates the block with size bytes, all zero.
    static Result<SharedMemory> create(std::string_view name, std::size_t size);
    // Opens an existing block of at least minimumSize bytes; any failure
    // gives an Error with missingCode as its code.
    static Result<SharedMemory> open(std::string_view name, std::size_t minimumSize, int missingCode);

    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    SharedMemory(unsigned char* data, std::size_t size, std::filesystem::path removeOnDestruction);
    void release();

    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::filesystem::path m_removeFile; // set for the creator only
};

class NamedMutex {
public:
    static Result<NamedMutex> create(std::string_view name);
    // Opens an existing, initialised mutex; any failure gives missingCode.
    static Result<NamedMutex> open(std::string_view name, int missingCode);

    // Waits without time limit. A mutex whose owner died is taken over and
    // made consistent again. Fails only for a broken object.
    Status lock();
    void unlock();

private:
    explicit NamedMutex(SharedMemory block) : m_block(std::move(block)) {}
    struct Layout;
    Layout* layout() const;

    SharedMemory m_block;
};

// Holds a NamedMutex for one scope once lock() succeeded.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& mutex) : m_mutex(mutex), m_status(mutex.lock()) {}
    ~NamedMutexLock()
    {
        if (m_status)
            m_mutex.unlock();
    }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;

    bool locked() const { return m_status.ok(); }
    const Status& status() const { return m_status; }

private:
    NamedMutex& m_mutex;
    Status m_status;
};

} // namespace platform
