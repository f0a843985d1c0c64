/*
 * Backs the shared state with named mutex and shared-memory pairs, both described by one table
 * whose order gives the object indexes. create() and open() fill one slot per table row. Every
 * access goes through access(), which locks the slot's mutex for the length of one body working on
 * the block's bytes. Values are 32-bit native words copied with memcpy at byte offsets. A lock
 * that fails sets m_broken, the body is skipped, and the line status and timer reads then report a
 * broken line and timers that have run out.
 */
#include "transfer_worker/link/shared_objects.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace transfer_worker::link {
namespace {

// The blocks are read and written by copying native words, so a big-endian build would see other
// values; the build stops there instead.
static_assert(std::endian::native == std::endian::little, "the shared values are little-endian");

// One table row: the names of the mutex and block, the codes handed to the platform's open calls
// for each, and the block's size in bytes.
struct ObjectName {
    const char* mutex;
    int mutexCode;
    const char* block;
    int blockCode;
    std::size_t size;
};

// The row order must match the object indexes (Manage 0, timer counts 1 to 3, line status 4,
// time-out flags 5 to 7, RTS status 8, return 9). The return block holds two 32-bit words.
constexpr std::array<ObjectName, SharedObjects::Count> Objects {{
    {"PrvaneManageMutex", -11, "PrvaneManageObject", -21, manage::Size},
    {"PrvaneTimerMutex1", -12, "PrvaneTimerObject1", -22, 4},
    {"PrvaneTimerMutex2", -13, "PrvaneTimerObject2", -23, 4},
    {"PrvaneTimerMutex3", -14, "PrvaneTimerObject3", -24, 4},
    {"PrvaneLinSttMutex", -15, "PrvaneLinSttObject", -25, 4},
    {"PrvaneTmOutMutex1", -16, "PrvaneTmOutObject1", -26, 4},
    {"PrvaneTmOutMutex2", -17, "PrvaneTmOutObject2", -27, 4},
    {"PrvaneTmOutMutex3", -18, "PrvaneTmOutObject3", -28, 4},
    {"PrvaneRtsSttMutex", -19, "PrvaneRtsSttObject", -29, 4},
    {"PrvaneReturnMutex", -20, "PrvaneReturnObject", -30, 8},
}};

// memcpy reads at any byte offset without relying on the alignment of bytes.
std::uint32_t loadWord(const unsigned char* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void storeWord(unsigned char* bytes, std::uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// n is held to 1..3. timerIndex(TimeOutFlag1, 3) is 7, and n = 0 acts as timer 1.
int timerIndex(int first, int n)
{
    return first + std::clamp(n, 1, 3) - 1;
}

} // namespace

const char* SharedObjects::mutexName(int index)
{
    // An index outside 0..Count-1 is clamped, so -1 names the manage objects.
    return Objects[static_cast<std::size_t>(std::clamp(index, 0, Count - 1))].mutex;
}

const char* SharedObjects::blockName(int index)
{
    return Objects[static_cast<std::size_t>(std::clamp(index, 0, Count - 1))].block;
}

platform::Result<std::unique_ptr<SharedObjects>> SharedObjects::create(std::string_view nameSuffix)
{
    const std::string suffix(nameSuffix);
    std::unique_ptr<SharedObjects> objects(new SharedObjects);
    // On the first failure the platform error is returned and the partly filled object is dropped
    // with its unique_ptr.
    for (int i = 0; i < Count; ++i) {
        auto mutex = platform::NamedMutex::create(Objects[i].mutex + suffix);
        if (!mutex)
            return mutex.error();
        auto block = platform::SharedMemory::create(Objects[i].block + suffix, Objects[i].size);
        if (!block)
            return block.error();
        objects->m_slots[i].mutex = std::make_unique<platform::NamedMutex>(std::move(*mutex));
        objects->m_slots[i].block = std::make_unique<platform::SharedMemory>(std::move(*block));
    }
    return objects;
}

platform::Result<std::unique_ptr<SharedObjects>> SharedObjects::open(std::string_view nameSuffix)
{
    const std::string suffix(nameSuffix);
    std::unique_ptr<SharedObjects> objects(new SharedObjects);
    // All ten mutexes are opened before any block, so a missing mutex is reported before a missing
    // block.
    for (int i = 0; i < Count; ++i) {
        auto mutex = platform::NamedMutex::open(Objects[i].mutex + suffix, Objects[i].mutexCode);
        if (!mutex)
            return mutex.error();
        objects->m_slots[i].mutex = std::make_unique<platform::NamedMutex>(std::move(*mutex));
    }
    for (int i = 0; i < Count; ++i) {
        auto block = platform::SharedMemory::open(Objects[i].block + suffix, Objects[i].size, Objects[i].blockCode);
        if (!block)
            return block.error();
        objects->m_slots[i].block = std::make_unique<platform::SharedMemory>(std::move(*block));
    }
    return objects;
}

// index is not clamped here. When the lock fails, body does not run and the caller keeps whatever
// initial value it set.
template <typename Access>
bool SharedObjects::access(int index, Access&& body)
{
    Slot& slot = m_slots[static_cast<std::size_t>(index)];
    platform::NamedMutexLock lock(*slot.mutex);
    if (!lock.locked()) {
        m_broken = true;
        return false;
    }
    body(slot.block->data());
    return true;
}

std::uint32_t SharedObjects::readWord(int index, std::size_t offset)
{
    std::uint32_t value = 0;
    // value stays 0 when the lock fails.
    access(index, [&](unsigned char* bytes) { value = loadWord(bytes + offset); });
    return value;
}

void SharedObjects::writeWord(int index, std::size_t offset, std::uint32_t value)
{
    access(index, [&](unsigned char* bytes) { storeWord(bytes + offset, value); });
}

ManageFields SharedObjects::readManage()
{
    ManageFields fields;
    // Every field is read under the same single lock, so the fields agree with one another.
    access(object::Manage, [&](const unsigned char* bytes) {
        fields.statusWindow = loadWord(bytes + manage::StatusWindow);
        fields.workerWindow = loadWord(bytes + manage::WorkerWindow);
        fields.peerWindow = loadWord(bytes + manage::PeerWindow);
        fields.peerPortHandle = loadWord(bytes + manage::PeerPortHandle);
        fields.openPortHandle = loadWord(bytes + manage::OpenPortHandle);
        const char* name = reinterpret_cast<const char*>(bytes + manage::CommandFileName);
        // strnlen bounds the name by the field size, so a name filling the field without a
        // terminator is still read.
        fields.commandFileName.assign(name, ::strnlen(name, manage::CommandFileNameSize));
        fields.abortRequest = static_cast<std::uint16_t>(loadWord(bytes + manage::AbortRequest) & 0xFFFF);
        fields.duplexMode = loadWord(bytes + manage::DuplexMode);
        fields.lineOpenFlag = loadWord(bytes + manage::LineOpenFlag);
        fields.portOwnerPid = loadWord(bytes + manage::PortOwnerPid);
        fields.workerPid = loadWord(bytes + manage::WorkerPid);
        fields.peerPid = loadWord(bytes + manage::PeerPid);
        fields.notifyMode = loadWord(bytes + manage::NotifyMode);
    });
    return fields;
}

void SharedObjects::writeWorkerWindow(std::uint32_t window)
{
    writeWord(object::Manage, manage::WorkerWindow, window);
}

void SharedObjects::writePeerPortHandle(std::uint32_t handle)
{
    writeWord(object::Manage, manage::PeerPortHandle, handle);
}

std::uint16_t SharedObjects::abortRequest()
{
    std::uint16_t value = 0;
    access(object::Manage, [&](const unsigned char* bytes) {
        // Only two bytes are read. On a little-endian host these are the low half that readManage
        // keeps with its mask.
        std::memcpy(&value, bytes + manage::AbortRequest, sizeof value);
    });
    return value;
}

void SharedObjects::writeAbortRequest(std::uint16_t value)
{
    // Only the two low bytes are written; the upper half of the word is left as it was.
    access(object::Manage, [&](unsigned char* bytes) { std::memcpy(bytes + manage::AbortRequest, &value, sizeof value); });
}

void SharedObjects::writeDuplexMode(std::uint32_t mode)
{
    writeWord(object::Manage, manage::DuplexMode, mode);
}

void SharedObjects::writeLineOpenFlag(std::uint32_t flag)
{
    writeWord(object::Manage, manage::LineOpenFlag, flag);
}

std::uint32_t SharedObjects::lineStatus()
{
    // m_broken is tested after the read, so a lock failure during this very read also gives
    // BrokenStatus.
    const std::uint32_t value = readWord(object::LineStatus, 0);
    return m_broken ? BrokenStatus : value;
}

void SharedObjects::writeLineStatus(std::uint32_t status)
{
    writeWord(object::LineStatus, 0, status);
}

void SharedObjects::armTimer(int n, std::uint32_t count)
{
    // Each write takes its own lock. A tick may set the old count's flag between the first clear
    // and the new count, so the second clear removes it.
    writeWord(timerIndex(object::TimeOutFlag1, n), 0, 0);
    writeWord(timerIndex(object::TimerCount1, n), 0, count);
    writeWord(timerIndex(object::TimeOutFlag1, n), 0, 0);
}

bool SharedObjects::timerRuns(int n)
{
    const std::uint32_t flag = readWord(timerIndex(object::TimeOutFlag1, n), 0);
    // A flag of 0 means the timer runs. Once the objects are broken every timer reads as run out,
    // so waits on it end.
    return !m_broken && flag == 0;
}

std::uint32_t SharedObjects::rtsStatus()
{
    return readWord(object::RtsStatus, 0);
}

void SharedObjects::writeRtsStatus(std::uint32_t status)
{
    writeWord(object::RtsStatus, 0, status);
}

void SharedObjects::writeReturnBlock(std::int32_t status, std::int32_t result)
{
    // Both words are written under one lock, so a reader never sees the status of one pair with
    // the result of another.
    access(object::Return, [&](unsigned char* bytes) {
        storeWord(bytes, static_cast<std::uint32_t>(status));
        storeWord(bytes + 4, static_cast<std::uint32_t>(result));
    });
}

std::uint32_t SharedObjects::readValue(int index)
{
    // The index is held to 1..8, keeping the manage and return blocks out of raw word access: 0
    // reads TimerCount1, and 9 reads RtsStatus.
    return readWord(std::clamp(index, 1, 8), 0);
}

void SharedObjects::writeValue(int index, std::uint32_t value)
{
    writeWord(std::clamp(index, 1, 8), 0, value);
}

void SharedObjects::writeManageBytes(std::size_t offset, const void* bytes, std::size_t size)
{
    // Written so that offset + size cannot overflow. A range outside the block writes nothing and
    // reports nothing.
    if (offset > manage::Size || size > manage::Size - offset)
        return;
    access(object::Manage, [&](unsigned char* block) { std::memcpy(block + offset, bytes, size); });
}

void SharedObjects::readReturnBlock(std::int32_t& status, std::int32_t& result)
{
    access(object::Return, [&](const unsigned char* bytes) {
        status = static_cast<std::int32_t>(loadWord(bytes));
        result = static_cast<std::int32_t>(loadWord(bytes + 4));
    });
}

bool SharedObjects::countTimersDown()
{
    bool anyRanOut = false;
    for (int n = 1; n <= 3; ++n) {
        bool ranOut = false;
        // A count of 0 is a stopped timer and is left alone. For example, a count of 3 reaches 0
        // on the third tick, which sets the flag.
        access(timerIndex(object::TimerCount1, n), [&](unsigned char* bytes) {
            std::uint32_t count = loadWord(bytes);
            if (count == 0)
                return;
            storeWord(bytes, --count);
            ranOut = count == 0;
        });
        if (ranOut)
            writeWord(timerIndex(object::TimeOutFlag1, n), 0, 1);
        anyRanOut = anyRanOut || ranOut;
    }
    return anyRanOut;
}

} // namespace transfer_worker::link
