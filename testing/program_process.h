#pragma once
// A program of the program folder run as a process the way a person or a
// script starts it: its own environment (variables set or removed), its own
// working folder (which can be removed once it is in it), and an end that
// is waited for within a bound. What it wrote to standard error is kept.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testing/file_contents.h"

extern char** environ;

namespace ecr_testing {

struct ProgramStart {
    std::filesystem::path program;          // relative: in ECR_PROGRAM_FOLDER
    std::vector<std::string> arguments;
    std::string programName;                // the program's argv[0]; empty: its path
    std::vector<std::string> set;           // "NAME=value"
    std::vector<std::string> unset;         // names
    std::filesystem::path workingFolder;    // empty: the caller's
    bool removeWorkingFolder = false;       // an empty one, once the child is in it
    std::filesystem::path errorFile;        // where standard error goes; required
    std::filesystem::path outputFile;       // where standard output goes; empty: nowhere
    std::chrono::seconds bound {120};
    uid_t user = static_cast<uid_t>(-1);    // run as this user (the caller must be root)
    // No file of the program grows past this size: a write beyond it fails
    // with EFBIG (a full disk), or, with fileSizeLimitKills, ends the program
    // by SIGXFSZ in the middle of that write (a killed writer).
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool fileSizeLimitKills = false;
    // Started with standard input, output and error closed (errorFile and
    // outputFile are then not used), as a careless script or daemon starts it.
    bool closedStandardStreams = false;
};

// The exit status of a child that could not become ProgramStart::user.
constexpr int CannotRunAsUser = 125;

struct ProgramEnd {
    bool ended = false;    // false: still running at the bound, then killed
    bool signalled = false;
    int status = -1;       // the exit status, or the signal's number
    std::string errors;    // standard error

    bool exitedWith(int expected) const { return ended && !signalled && status == expected; }
    // The child could not become the user asked for, or run the program as
    // that user (the build may lie where only its owner can go).
    bool couldNotRunAsUser() const { return exitedWith(CannotRunAsUser) || exitedWith(127); }
};

// How it ended and what it said, for a failing check.
inline std::string describe(const ProgramEnd& end)
{
    std::string how = !end.ended ? "still running at the bound" : end.signalled ? "signal " : "status ";
    if (end.ended)
        how += std::to_string(end.status);
    return how + "\n" + end.errors;
}

inline std::filesystem::path programPath(const std::filesystem::path& program)
{
    if (program.is_absolute())
        return program;
    const char* folder = std::getenv("ECR_PROGRAM_FOLDER");
    return std::filesystem::path(folder != nullptr ? folder : ".") / program;
}

inline std::vector<std::string> environmentFor(const ProgramStart& start)
{
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        entries[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& change : start.set)
        entries[change.substr(0, change.find('='))] = change;
    for (const std::string& name : start.unset)
        entries.erase(name);
    std::vector<std::string> texts;
    for (const auto& [name, entry] : entries)
        texts.push_back(entry);
    return texts;
}

inline std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A started program; it is killed if it still runs when this goes.
class RunningProgram {
public:
    RunningProgram(pid_t pid, std::filesystem::path errorFile) : m_pid(pid), m_errorFile(std::move(errorFile)) {}
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool stillRuns() const
    {
        if (m_pid <= 0 || m_reaped)
            return false;
        siginfo_t info {};
        return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // Waits, at most bound, until ready says so or the program has ended;
    // whether ready said so.
    bool awaitWhileRunning(const std::function<bool()>& ready, std::chrono::seconds bound) const
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!ready()) {
            if (!stillRuns() || std::chrono::steady_clock::now() >= deadline)
                return ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Waits, at most bound, until the program has stopped itself (SIGSTOP,
    // at a step that ECR_TEST_STOP_AT named); false when it ended or ran on.
    // It stays stopped until killed or continued (SIGCONT).
    bool awaitStopped(std::chrono::seconds bound) const
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            siginfo_t info {};
            if (m_pid <= 0 || m_reaped ||
                ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0)
                return false;
            if (info.si_pid != 0)
                return info.si_code == CLD_STOPPED;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Waits at most bound for the end; a program still running then is
    // killed (ended stays false).
    ProgramEnd wait(std::chrono::seconds bound)
    {
        ProgramEnd end;
        if (m_pid <= 0 || m_reaped)
            return end;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        } else {
            end.ended = done == m_pid;
            end.signalled = WIFSIGNALED(status);
            end.status = end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
        }
        m_reaped = true;
        end.errors = readWholeFile(m_errorFile);
        return end;
    }

private:
    pid_t m_pid;
    std::filesystem::path m_errorFile;
    bool m_reaped = false;
};

inline std::unique_ptr<RunningProgram> startProgram(const ProgramStart& start)
{
    const std::string path = programPath(start.program).string();
    std::vector<std::string> argumentTexts {start.programName.empty() ? path : start.programName};
    argumentTexts.insert(argumentTexts.end(), start.arguments.begin(), start.arguments.end());
    std::vector<std::string> environmentTexts = environmentFor(start);
    auto arguments = pointersTo(argumentTexts);
    auto environment = pointersTo(environmentTexts);
    const std::string folder = start.workingFolder.string();
    const std::string errors = start.errorFile.string();
    const std::string output = start.outputFile.empty() ? std::string("/dev/null") : start.outputFile.string();

    const pid_t child = ::fork();
    if (child == 0) {
        // Between fork and exec: only system calls.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (start.removeWorkingFolder && ::rmdir(folder.c_str()) != 0)
            ::_exit(126);
        if (start.closedStandardStreams) {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
            ::close(STDERR_FILENO);
        }
        const int errorOut = start.closedStandardStreams
                                 ? 0
                                 : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (!start.closedStandardStreams) {
            const int standardOut = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            if (errorOut < 0 || standardOut < 0 || nothing < 0 || ::dup2(errorOut, STDERR_FILENO) < 0 ||
                ::dup2(standardOut, STDOUT_FILENO) < 0 || ::dup2(nothing, STDIN_FILENO) < 0)
                ::_exit(126);
        }
        if (start.fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit {start.fileSizeLimit, start.fileSizeLimit};
            if (::signal(SIGXFSZ, start.fileSizeLimitKills ? SIG_DFL : SIG_IGN) == SIG_ERR ||
                ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        if (start.user != static_cast<uid_t>(-1) &&
            (::setgroups(0, nullptr) != 0 || ::setgid(start.user) != 0 || ::setuid(start.user) != 0 ||
             ::access(path.c_str(), X_OK) != 0))
            ::_exit(CannotRunAsUser);
        ::execve(path.c_str(), arguments.data(), environment.data());
        ::_exit(127);
    }
    return std::make_unique<RunningProgram>(child, start.errorFile);
}

inline ProgramEnd runProgram(const ProgramStart& start)
{
    return startProgram(start)->wait(start.bound);
}

} // namespace ecr_testing
