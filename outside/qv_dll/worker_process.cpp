#include "outside/qv_dll/worker_process.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace qv_dll {
namespace {

constexpr auto PollInterval = std::chrono::milliseconds(5);

// Runs in the child between fork and exec: only system calls.
[[noreturn]] void becomeWorker(const char* program, const char* folder, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(127);
    if (::chdir(folder) != 0)
        ::_exit(127);
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    ::execve(program, arguments, environ);
    ::_exit(127);
}

} // namespace

std::filesystem::path callerProgramFolder()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}

platform::Result<WorkerProcess> WorkerProcess::start(const std::filesystem::path& program,
                                                     const std::filesystem::path& currentFolder)
{
    if (::access(program.c_str(), X_OK) != 0)
        return platform::systemError("cannot run " + program.string());
    // Everything the child needs is prepared before fork: after it, only
    // system calls are safe in a process with threads.
    const std::string programText = program.string();
    const std::string folderText = currentFolder.string();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return platform::systemError("cannot start " + programText);
    if (child == 0)
        becomeWorker(programText.c_str(), folderText.c_str(), parent);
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
    const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
    if (ended == 0)
        return true;
    if (ended < 0 && errno == EINTR)
        return true;
    m_pid = -1;
    return false;
}

bool WorkerProcess::waitForEnd(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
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
