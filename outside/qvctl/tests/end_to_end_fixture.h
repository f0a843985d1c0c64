#pragma once
// End-to-end runs: the register simulator on a pseudo-terminal, and qvctl
// driving libqv_dll and QV_RS as the command sender does. Each test has a
// folder of its own for the runtime folder (sockets), the working folder
// (log and work files), the arguments' files and the transcripts.
//
// The transfer's named objects have fixed names in the runtime folder; these
// tests still never run beside another test that creates them (CTest lock
// ecr_named_objects within a test run, named_objects_lock.h across runs),
// which keeps tests that share a runtime folder apart.
// Every wait is bounded; nothing is timed.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "testing/file_contents.h"
#include "testing/program_process.h"

namespace end_to_end {

namespace fs = std::filesystem;

using ecr_testing::readWholeFile;

// A file's lines without their line ends (none when it cannot be read).
std::vector<std::string> readLines(const fs::path& file);

// The register simulator's sample data file in its text form on the PC, and
// its descriptor as the .FDS file holds it.
extern const std::vector<std::string> SampleFileText;
std::string sampleDescriptorText();

// A child process with its output in a file; one still running when this
// goes is asked to end, and a test fails when it had to be killed.
class Child {
public:
    Child(std::unique_ptr<ecr_testing::RunningProgram> process, fs::path output)
        : m_process(std::move(process)), m_output(std::move(output))
    {
    }
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_process->pid(); }
    std::string output() const;
    void signal(int number) const;
    // Waits at most limit for the end; the exit status (128 + the signal's
    // number for a signal), or nothing (then it is killed).
    std::optional<int> wait(std::chrono::seconds limit);

private:
    std::unique_ptr<ecr_testing::RunningProgram> m_process;
    fs::path m_output;
    bool m_reaped = false;
};

// Starts program of the build's program folder with arguments and extra
// environment ("NAME=value"), its standard output into output; as user
// when one is given (the caller must be root).
std::unique_ptr<Child> startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment, const fs::path& output,
                                    uid_t user = static_cast<uid_t>(-1));

// One register simulator.
class Simulator {
public:
    // runtime: the runtime folder it shares with the programs on its line;
    // user: the user it runs as (-1: the test's).
    Simulator(const fs::path& folder, const fs::path& runtime, const std::string& name,
              const std::vector<std::string>& options, uid_t user = static_cast<uid_t>(-1));
    const std::string& device() const { return m_device; }
    void signal(int number) const;
    // The simulator's modem lines (platform::modem bits) as its lines block
    // holds them; 0 while there is none.
    std::uint32_t lines() const;
    // Waits (bounded) until all of bits are on among the simulator's lines.
    bool awaitLines(std::uint32_t bits) const;
    // The port user's output lines (DTR, RTS) from the same block.
    std::uint32_t userLines() const;
    std::vector<std::string> transcript() const;
    // Lines of the transcript that begin with event.
    std::vector<std::string> events(const std::string& event) const;
    // Waits (bounded) until the transcript holds count lines beginning with event.
    bool awaitEvents(const std::string& event, std::size_t count) const;

private:
    // Word index of the lines block: 0 the user's, 1 the simulator's.
    std::uint32_t linesWord(int index) const;

    fs::path m_runtime;
    fs::path m_transcript;
    std::unique_ptr<Child> m_process;
    std::string m_device;
};

// Whether the register's line opens within 10 s: nobody holds it in
// exclusive mode any more.
bool lineOpensAgain(const Simulator& regsim);

// The child process of parent whose program is named name, if any.
std::optional<pid_t> childProcess(pid_t parent, const std::string& name);

struct QvctlResult {
    std::optional<int> exitCode; // nothing: it did not end in time
    std::vector<int> results;    // the printed result codes
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "000001,<port>,0,<mode>,RUN.LOG,<work folder>"
    std::string header(int mode = 1, int port = 1) const;
    // Writes a command file of lines (CR LF) into the data folder.
    std::string commandFile(const std::string& name, const std::vector<std::string>& lines) const;
    // An argument path in the data folder.
    std::string argument(const std::string& name) const { return (data / name).string(); }

    Simulator& startSimulator(const std::vector<std::string>& options = {}, int port = 1);
    // Under root, hands the test's folder over to the unprivileged user and
    // has every program started from here on run as that user: a file the
    // test took every permission from then refuses the programs as it would
    // any user but root. Run by any other user, nothing changes. Call it once
    // the files are in place, before the first program starts.
    void runProgramsAsUnprivilegedUser();
    // qvctl with the shared timers on a tick of tickMs: at 50 ms the
    // register has half a second to answer a connect and 3.5 s for a frame,
    // ample on a loaded machine, while a silent line still ends in seconds.
    // Its standard output goes to root / output, standard error beside it
    // with ".err" added.
    std::unique_ptr<Child> startQvctl(const std::vector<std::string>& arguments, int tickMs = 50,
                                      const std::string& output = "qvctl.out");
    QvctlResult finish(Child& qvctl);
    QvctlResult runQvctl(const std::vector<std::string>& arguments, int tickMs = 50);

    // The log's dated lines (without the counter line).
    std::vector<std::string> logLines() const;
    // Files left in the working folder whose names begin with "#" or "$".
    std::vector<std::string> workFilesLeft() const;

    fs::path root;
    fs::path runtime;
    fs::path work;
    fs::path data;
    std::vector<std::unique_ptr<Simulator>> simulators;
    std::vector<std::string> ports; // "ECR_COMn=device"
    // When set, the simulators, qvctl and the command sender run as this
    // user (the test must be root and hand its folders over).
    uid_t programUser = static_cast<uid_t>(-1);
    // When set, qvctl starts from this folder (a copy of it lies there): the
    // worker then runs in this folder and reads the tables found there.
    fs::path callerFolder;
};

} // namespace end_to_end
