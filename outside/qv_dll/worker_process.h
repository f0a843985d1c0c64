#pragma once
// The worker program QV_RS as a child process of the library's caller.
//
// It is started by absolute path with an argument list (no shell), in the
// caller's program folder as its current folder, with the caller's
// environment. It gets SIGTERM when the thread that started it ends, so a
// caller that dies does not leave a worker behind (callers start it from
// their main thread). A wake descriptor given to start stays open in the
// worker, its number in the environment variable WakeEventVariable.
#include <chrono>
#include <filesystem>
#include <sys/types.h>

#include "platform/result.h"

namespace qv_dll {

// The folder of the running program (not of this library): /proc/self/exe's folder.
std::filesystem::path callerProgramFolder();

class WorkerProcess {
public:
    // wakeDescriptor -1: none.
    static platform::Result<WorkerProcess> start(const std::filesystem::path& program,
                                                 const std::filesystem::path& currentFolder, int wakeDescriptor = -1);
    WorkerProcess(WorkerProcess&& other) noexcept;
    WorkerProcess& operator=(WorkerProcess&& other) = delete;
    WorkerProcess(const WorkerProcess&) = delete;
    ~WorkerProcess(); // ends it if it still runs

    pid_t pid() const { return m_pid; }
    // Whether it still runs (reaps it once it has ended).
    bool running();
    // Waits at most limit for it to end by itself; true once it has ended.
    bool waitForEnd(std::chrono::milliseconds limit);
    // Ends it: SIGTERM, then SIGKILL when it is still there after grace.
    void terminate(std::chrono::milliseconds grace);

private:
    explicit WorkerProcess(pid_t pid) : m_pid(pid) {}
    pid_t m_pid = -1;
};

} // namespace qv_dll
