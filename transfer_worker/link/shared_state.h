#pragma once
// What the worker shares with the controlling process (the communication
// library): the manage block, three timers with their time-out flags, the
// line status, the RTS status and the return block, each behind its own
// named mutex. This interface offers the accesses the worker makes; each
// call is one access under one mutex, and no call holds two.
//
// Every value may change between two calls: the controlling process writes
// AbortRequest, LineStatus and the time-out flags while the worker waits,
// and counts the armed timers down. After each of those writes it signals
// the wake event it handed to the worker (WakeEventVariable), so a wait on
// the line ends at once.
#include <cstdint>
#include <string>

namespace transfer_worker::link {

// Window messages between the worker and the controlling side.
namespace message {
inline constexpr std::uint32_t RunCommands = 3024;
inline constexpr std::uint32_t TableStatus = 3026;
inline constexpr std::uint32_t LineUp = 3034;
inline constexpr std::uint32_t TimerStart = 3035;
inline constexpr std::uint32_t TimerEnd = 3036;
inline constexpr std::uint32_t LoadTables = 3044;
inline constexpr std::uint32_t Debug = 3114;
} // namespace message

// The environment variable through which the controlling side names, to
// the worker it starts, the descriptor of its wake event.
inline constexpr const char* WakeEventVariable = "ECR_WAKE_FD";
// The variable through which it names its own process: the worker ends
// with that process, whichever of its threads started the worker.
inline constexpr const char* CallerProcessVariable = "ECR_CALLER_PID";

// The stop request of the command sender, as AbortRequest.
inline constexpr std::uint16_t StopRequest = 4096;
// LineStatus once the line was hung up, or a line-up failed.
inline constexpr std::uint32_t LineDownStatus = 256;

// Byte offsets of the manage block's fields (little-endian values).
namespace manage {
inline constexpr std::size_t StatusWindow = 0;
inline constexpr std::size_t WorkerWindow = 4;
inline constexpr std::size_t PeerWindow = 8;
inline constexpr std::size_t PeerPortHandle = 20;
inline constexpr std::size_t OpenPortHandle = 24;
inline constexpr std::size_t CommandFileName = 28;
inline constexpr std::size_t CommandFileNameSize = 256;
inline constexpr std::size_t AbortRequest = 284; // 16 bits
inline constexpr std::size_t DuplexMode = 288;
inline constexpr std::size_t LineOpenFlag = 292;
inline constexpr std::size_t PortOwnerPid = 304;
inline constexpr std::size_t WorkerPid = 308;
inline constexpr std::size_t PeerPid = 312;
inline constexpr std::size_t NotifyMode = 396;
inline constexpr std::size_t Size = 400;
} // namespace manage

// The manage block's fields the worker reads, as one access copies them.
struct ManageFields {
    std::uint32_t statusWindow = 0;
    std::uint32_t workerWindow = 0;
    std::uint32_t peerWindow = 0;
    std::uint32_t peerPortHandle = 0;
    std::uint32_t openPortHandle = 0;
    std::string commandFileName; // up to the first NUL of its 256 bytes
    std::uint16_t abortRequest = 0;
    std::uint32_t duplexMode = 0;
    std::uint32_t lineOpenFlag = 0;
    std::uint32_t portOwnerPid = 0;
    std::uint32_t workerPid = 0;
    std::uint32_t peerPid = 0;
    std::uint32_t notifyMode = 0;
};

class SharedState {
public:
    virtual ~SharedState() = default;

    virtual ManageFields readManage() = 0;
    virtual void writeWorkerWindow(std::uint32_t window) = 0;
    virtual void writePeerPortHandle(std::uint32_t handle) = 0;
    virtual std::uint16_t abortRequest() = 0;
    virtual void writeAbortRequest(std::uint16_t value) = 0;
    virtual void writeDuplexMode(std::uint32_t mode) = 0;
    virtual void writeLineOpenFlag(std::uint32_t flag) = 0;

    // 0 = line up; any other value = line down, and ends every wait.
    virtual std::uint32_t lineStatus() = 0;
    virtual void writeLineStatus(std::uint32_t status) = 0;

    // Timer n (1..3) runs from arming until the controlling side has counted
    // it down to 0 and set its time-out flag. Arming clears the flag before
    // and again after the new count is written, so a tick that falls between
    // the two writes cannot end the new wait at once.
    virtual void armTimer(int n, std::uint32_t count) = 0;
    virtual bool timerRuns(int n) = 0;

    // 1 while the worker holds RTS on.
    virtual std::uint32_t rtsStatus() = 0;
    virtual void writeRtsStatus(std::uint32_t status) = 0;

    // ReturnStatus (1 running, -1 tables loading, 0 finished) and ReturnResult.
    virtual void writeReturnBlock(std::int32_t status, std::int32_t result) = 0;
};

} // namespace transfer_worker::link
