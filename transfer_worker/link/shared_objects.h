#pragma once
// The twenty named objects of a transfer (ten mutexes, ten blocks) and the
// worker's accesses to them.
//
// The controlling side creates them (create()); the worker opens them
// (open()), the mutexes first, then the blocks, in the order of the table
// below, and stops at the first one missing with that object's code (-11 to
// -20 for the mutexes, -21 to -30 for the blocks). Each access locks one
// mutex without time-out, reads or writes its block and unlocks it.
//
// A mutex that cannot be locked (a broken object) makes every later access
// see a line that is down (LineStatus BrokenStatus) and timers that have run
// out, so every wait of the worker ends and the run fails instead of hanging.
#include <array>
#include <atomic>
#include <memory>
#include <string_view>

#include "platform/named_objects.h"
#include "platform/result.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::link {

// LineStatus seen once the shared objects have failed (mapped to result 50).
inline constexpr std::uint32_t BrokenStatus = 0xFF00;

class SharedObjects final : public SharedState {
public:
    static constexpr int Count = 10;

    // nameSuffix is appended to every name; only tests, which must not meet
    // a running transfer's objects, give one.
    static platform::Result<std::unique_ptr<SharedObjects>> create(std::string_view nameSuffix = {});
    static platform::Result<std::unique_ptr<SharedObjects>> open(std::string_view nameSuffix = {});
    // The name of object index's mutex and block (without suffix).
    static const char* mutexName(int index);
    static const char* blockName(int index);

    ManageFields readManage() override;
    void writeWorkerWindow(std::uint32_t window) override;
    void writePeerPortHandle(std::uint32_t handle) override;
    std::uint16_t abortRequest() override;
    void writeAbortRequest(std::uint16_t value) override;
    void writeDuplexMode(std::uint32_t mode) override;
    void writeLineOpenFlag(std::uint32_t flag) override;
    std::uint32_t lineStatus() override;
    void writeLineStatus(std::uint32_t status) override;
    void armTimer(int n, std::uint32_t count) override;
    bool timerRuns(int n) override;
    std::uint32_t rtsStatus() override;
    void writeRtsStatus(std::uint32_t status) override;
    void writeReturnBlock(std::int32_t status, std::int32_t result) override;

    // For the controlling side: raw 32-bit access to a value block (index 1..8
    // of the table: timer counts, line status, time-out flags, RTS status),
    // the manage block's bytes, and the return block.
    std::uint32_t readValue(int index);
    void writeValue(int index, std::uint32_t value);
    void writeManageBytes(std::size_t offset, const void* bytes, std::size_t size);
    void readReturnBlock(std::int32_t& status, std::int32_t& result);
    // Counts every running timer down by one and sets its flag at 0: one
    // tick of the controlling side (each timer is one access). True when a
    // timer ran out (a flag was set).
    bool countTimersDown();

private:
    SharedObjects() = default;
    struct Slot {
        std::unique_ptr<platform::NamedMutex> mutex;
        std::unique_ptr<platform::SharedMemory> block;
    };
    template <typename Access>
    bool access(int index, Access&& body);
    std::uint32_t readWord(int index, std::size_t offset);
    void writeWord(int index, std::size_t offset, std::uint32_t value);

    std::array<Slot, Count> m_slots;
    // Set by any thread whose access found a mutex it cannot lock (the library
    // reaches the objects from the caller's threads, its message thread and
    // its ticker); read by all of them.
    std::atomic<bool> m_broken {false};
};

// Indexes of the table, in the order of opening.
namespace object {
inline constexpr int Manage = 0;
inline constexpr int TimerCount1 = 1; // TimerCount n is TimerCount1 + n - 1
inline constexpr int LineStatus = 4;
inline constexpr int TimeOutFlag1 = 5; // TimeOutFlag n is TimeOutFlag1 + n - 1
inline constexpr int RtsStatus = 8;
inline constexpr int Return = 9;
} // namespace object

} // namespace transfer_worker::link
