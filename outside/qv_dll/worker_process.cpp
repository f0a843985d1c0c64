#include "outside/qv_dll/worker_process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/interrupt_retry.h"
#include "platform/unique_fd.h"
#include "transfer_worker/link/shared_state.h"

extern char** environ;

namespace qv_dll {
namespace {

// Looks at a worker that cannot be waited on through a pidfd.
constexpr auto FallbackLook = std::chrono::milliseconds(5);

// Runs in the child between fork and exec: only system calls. No parent-
// death signal: it follows the thread that forked, not the process, so a
// caller's thread that ends would end the worker. The worker watches the
// caller's process itself (CallerProcessVariable).
[[noreturn]] void becomeWorker(const char* program, const char* folder, pid_t parent, int wakeDescriptor,
                               char* const* environment)
{
    if (::getppid() != parent)
        ::_exit(127);
    if (::chdir(folder) != 0)
        ::_exit(127);
    if (wakeDescriptor >= 0 && ::fcntl(wakeDescriptor, F_SETFD, 0) != 0)
        ::_exit(127);
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    ::execve(program, arguments, environment);
    ::_exit(127);
}

// The caller's environment, with the wake descriptor's number and the
// caller's process id in place of any values the caller had.
std::vector<std::string> workerEnvironment(int wakeDescriptor)
{
    const std::string prefix = std::string(transfer_worker::link::WakeEventVariable) + "=";
    const std::string callerPrefix = std::string(transfer_worker::link::CallerProcessVariable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.substr(0, prefix.size()) != prefix && text.substr(0, callerPrefix.size()) != callerPrefix)
            entries.emplace_back(*entry);
    }
    if (wakeDescriptor >= 0)
        entries.push_back(prefix + std::to_string(wakeDescriptor));
    entries.push_back(callerPrefix + std::to_string(::getpid()));
    return entries;
}

} // namespace

std::filesystem::path callerProgramFolder()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}

platform::Result<WorkerProcess> WorkerProcess::start(const std::filesystem::path& program,
                                                     const std::filesystem::path& currentFolder, int wakeDescriptor)
{
    if (::access(program.c_str(), X_OK) != 0)
        return platform::systemError("cannot run " + program.string());
    // Everything the child needs is prepared before fork: after it, only
    // system calls are safe in a process with threads.
    const std::string programText = program.string();
    const std::string folderText = currentFolder.string();
    std::vector<std::string> environmentText = workerEnvironment(wakeDescriptor);
    std::vector<char*> environment;
    for (std::string& entry : environmentText)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return platform::systemError("cannot start " + programText);
    if (child == 0)
        becomeWorker(programText.c_str(), folderText.c_str(), parent, wakeDescriptor, environment.data());
    return WorkerProcess(child);
}

WorkerProcess::WorkerProcess(WorkerProcess&& other) noexcept : m_pid(std::exchange(other.m_pid, -1))
{
}

WorkerProcess::~WorkerProcess()
{
    if (m_pid > 0)
        terminate(std::chrono::milliseconds(2000));
}

bool WorkerProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t ended = platform::retryOnInterrupt([&] { return ::waitpid(m_pid, &status, WNOHANG); });
    if (ended == 0)
        return true;
    m_pid = -1;
    return false;
}

bool WorkerProcess::waitForEnd(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    // Readable once the process has ended.
    const platform::UniqueFd ending(m_pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)) : -1);
    bool ended = !running();
    while (!ended) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        if (ending) {
            pollfd entry {ending.get(), POLLIN, 0};
            ::poll(&entry, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, FallbackLook));
        }
        ended = !running();
    }
    return ended;
}

void WorkerProcess::terminate(std::chrono::milliseconds grace)
{
    if (!running())
        return;
    ::kill(m_pid, SIGTERM);
    if (waitForEnd(grace))
        return;
    ::kill(m_pid, SIGKILL);
    waitForEnd(std::chrono::milliseconds(5000));
}

} // namespace qv_dll
