#pragma once
// The communication library's one state: the shared objects of a transfer,
// the window that receives the worker's messages (PeerWindow), the clock
// that counts the shared timers, the worker process, the dialled line and
// the watch over the line of a running transfer. The C functions of
// qv_dll.h call the one instance of it.
//
// What the worker relies on: all twenty objects exist before it starts;
// its current folder is the caller's program folder; WorkerPid, PeerPid,
// PeerWindow and a nonzero LineStatus are in place before the first
// request; the timers are counted between its timer start and stop
// messages; for a dialled line, LineOpenFlag is set and the line handed over
// before the run request. It inherits the library's wake event, which is
// signalled after every write of AbortRequest, LineStatus or a time-out flag
// during its life, so its waits on the line end at once.
//
// Every request first marks the return block busy (running or loading), so
// GetReturnCode never shows the previous request's result for this one. A
// request that cannot reach the worker, or a worker that has ended while it
// was busy, gives LibraryFailure.
//
// The worker has one return block, so one request at a time: a request
// while the worker still works on another (of any thread) is refused with
// LibraryFailure, and never touches the shared block. GetReturnCode answers
// each thread about its own last request: a refused one, or one whose
// result a later request of another thread took the block from, keeps its
// answer; a thread without a request of its own is never told another's.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "outside/qv_dll/dial_line.h"
#include "outside/qv_dll/line_watch.h"
#include "outside/qv_dll/timer_ticker.h"
#include "outside/qv_dll/worker_process.h"
#include "platform/message_thread.h"
#include "platform/named_hold.h"
#include "platform/serial_port.h"
#include "platform/wake_event.h"
#include "transfer_worker/link/shared_objects.h"

namespace qv_dll {

// The result of a request that never reached the worker, or whose worker
// ended on it; the command sender shows it as its "library failed" message.
inline constexpr std::int32_t LibraryFailure = 108;

// InitQV's results besides 0.
namespace init_result {
inline constexpr std::int32_t ObjectsFailed = 1;   // the named objects cannot be created
inline constexpr std::int32_t WindowFailed = 2;    // no window for the worker's messages
inline constexpr std::int32_t WorkerNotStarted = 3;
inline constexpr std::int32_t WorkerNotReady = 4;  // it ended, or did not register in time
inline constexpr std::int32_t ObjectsBusy = 5;     // another caller of this user has them
} // namespace init_result

class QvLibrary {
public:
    // How long InitQV waits for the worker to register its window, and EndQV
    // for it to end by itself.
    static constexpr auto WorkerStartLimit = std::chrono::seconds(30);
    static constexpr auto WorkerEndLimit = std::chrono::seconds(5);

    QvLibrary() = default;
    ~QvLibrary(); // as EndQV
    QvLibrary(const QvLibrary&) = delete;
    QvLibrary& operator=(const QvLibrary&) = delete;

    std::int32_t InitQV(std::int16_t debugFlag);
    std::int32_t EndQV();
    std::int32_t CnvDataLoad();
    std::int32_t GetReturnCode();
    std::int32_t SetHwndShm(std::int32_t window);
    std::int32_t SetCmdfnmShm(const char* pathField, std::int16_t mode);
    std::int32_t SetCtrlBreak();
    std::int32_t OpenComm(const char* commandFilePath);
    std::int32_t SendModem(const char* text);
    std::int32_t ChkConnect();
    std::int32_t SetHcomShm();
    std::int32_t SetMMPidShm(std::int32_t processId);
    std::int32_t CloseComm();

private:
    std::int32_t startWorker();
    bool waitForWorkerWindow();
    void shutDown();
    std::int32_t postRequest(std::uint32_t message, std::int32_t busyStatus);
    void writeManageWord(std::size_t offset, std::uint32_t value);
    void wakeWorker();
    // On the message thread.
    void onMessage(const platform::WindowMessage& message);
    void takePortCopy();
    // Closes what the library holds of the port of a worker that ended.
    void releaseLineOfEndedWorker();
    // On the ticker's thread.
    void onTick();

    // Under m_callMutex: whether the calling thread may post a request now.
    // When not, it is told why and its answer is LibraryFailure.
    bool takeRequestTurn();
    // The return block's answer: -1 while busy, else the result (a worker
    // ended on its request turns it into LibraryFailure).
    std::int32_t currentAnswer();

    // Serialises the C functions (the caller's threads).
    std::mutex m_callMutex;
    // The thread whose request the return block answers, and the answers
    // of threads whose request the block no longer holds.
    std::optional<std::thread::id> m_requestOwner;
    std::map<std::thread::id, std::int32_t> m_settledAnswers;
    std::optional<platform::NamedHold> m_hold; // kept while the objects are ours
    std::unique_ptr<transfer_worker::link::SharedObjects> m_objects;
    // Wakes the worker's waits; none when it could not be had (the worker
    // then sees each change at its next look).
    std::optional<platform::WakeEvent> m_wake;
    std::unique_ptr<platform::MessageThread> m_window;
    std::unique_ptr<TimerTicker> m_ticker;
    std::optional<WorkerProcess> m_worker;
    std::uint32_t m_workerWindow = 0;

    // The lines, shared by the caller's threads, the message thread and the
    // ticker.
    std::mutex m_lineMutex;
    DialLine m_dialLine;
    std::int16_t m_runMode = 0;                  // mode of the last run request
    std::optional<platform::SerialPort> m_portCopy; // the worker's line, handed over at line-up
    LineWatch m_watch;
};

// The instance behind the C functions.
QvLibrary& library();

} // namespace qv_dll
