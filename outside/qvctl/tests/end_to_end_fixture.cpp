/*
 * Implements the end-to-end fixture, in which each test gets its own temporary root holding
 * runtime, work and data folders, plus register simulators and qvctl runs started as child
 * processes. Each simulator prints its device path first, and startSimulator records that path as
 * an ECR_COMn entry that startQvctl later copies into qvctl's environment, so simulators must be
 * started before qvctl. A run's printed result codes are parsed from its output file, and a
 * simulator's observed traffic is read back from its transcript file and its mapped lines block.
 */
#include "outside/qvctl/tests/end_to_end_fixture.h"

#include "outside/regsim/register_content.h"
#include "platform/virtual_lines.h"
#include "testing/named_objects_lock.h"
#include "testing/unprivileged_user.h"
#include "transfer_worker/core/hex_text.h"

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/ioctl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>


namespace end_to_end {
namespace {

using std::chrono::milliseconds;

// How long a whole qvctl invocation may take before the test gives up on it.
constexpr auto QvctlLimit = std::chrono::seconds(300);


} // namespace

const std::vector<std::string> SampleFileText {
    "00000001,+00150,\"ITEM 0001   \",2,1",
    "00000002,+00300,\"ITEM 0002   \",2,1",
    "00000003,+00450,\"ITEM 0003   \",2,1",
};

std::string sampleDescriptorText()
{
    std::string text;
    // Each byte of the sample descriptor becomes its own hex text, joined with commas and with no
    // comma before the first.
    for (const std::uint8_t byte : regsim::sampleDescriptor(80))
        text += (text.empty() ? "" : ",") + transfer_worker::toHexText(std::span(&byte, 1));
    return text;
}

// A child already waited on is left alone; otherwise it gets SIGTERM and up to 10 s to end.
Child::~Child()
{
    if (m_reaped)
        return;
    signal(SIGTERM);
    if (!wait(std::chrono::seconds(10)))
        ADD_FAILURE() << "process " << pid() << " had to be killed";
}

std::string Child::output() const
{
    return readWholeFile(m_output);
}

void Child::signal(int number) const
{
    if (!m_reaped)
        ::kill(pid(), number);
}

std::optional<int> Child::wait(std::chrono::seconds limit)
{
    // m_reaped is set even when the wait timed out, so a later destructor or signal() does nothing
    // to that pid.
    const ecr_testing::ProgramEnd end = m_process->wait(limit);
    m_reaped = true;
    if (!end.ended)
        return std::nullopt;
    // A signalled end reports 128 plus the signal number, so SIGKILL (9) gives 137 and cannot be
    // told apart from a plain exit status of 137.
    return end.signalled ? 128 + end.status : end.status;
}

std::unique_ptr<Child> startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment, const fs::path& output, uid_t user)
{
    ecr_testing::ProgramStart start;
    start.program = program;
    start.arguments = arguments;
    start.set = environment;
    start.outputFile = output;
    // Standard error goes beside the output with ".err" appended, which is where tests read
    // messages such as qvctl.out.err.
    start.errorFile = output.string() + ".err";
    start.user = user;
    auto process = ecr_testing::startProgram(start);
    if (!process->started()) {
        ADD_FAILURE() << "cannot start " << program;
        // Callers receive nullptr after the failure is recorded; runQvctl then returns an empty
        // result.
        return nullptr;
    }
    return std::make_unique<Child>(std::move(process), output);
}

Simulator::Simulator(const fs::path& folder, const fs::path& runtime, const std::string& name,
                     const std::vector<std::string>& options, uid_t user)
    : m_runtime(runtime), m_transcript(folder / (name + ".log"))
{
    std::vector<std::string> arguments {"--transcript", m_transcript.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The simulator's modem lines are found in the runtime folder it shares
    // with the programs that use its line.
    m_process = startProgram("regsim", arguments, {"XDG_RUNTIME_DIR=" + runtime.string()}, folder / (name + ".out"),
                             user);
    // Polls up to 1000 times at 10 ms (about 10 s) for the first full line of output, which is the
    // device path; if the process never started, the loop is skipped and the failure is added.
    for (int i = 0; i < 1000 && m_process; ++i) {
        const std::string printed = m_process->output();
        if (printed.find('\n') != std::string::npos) {
            m_device = printed.substr(0, printed.find('\n'));
            return;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    ADD_FAILURE() << "the simulator did not tell its device";
}

void Simulator::signal(int number) const
{
    if (m_process)
        m_process->signal(number);
}

std::uint32_t Simulator::linesWord(int index) const
{
    // Read as a file: the block is the file the simulator maps.
    const std::string block =
        readWholeFile(m_runtime / "ecr" / platform::virtualLinesName(m_device));
    // Stays 0 when the block is missing or too short, which is how lines() reads as 0 before the
    // simulator has mapped it.
    std::uint32_t word = 0;
    // Index 1 reads bytes 4 to 7, so it needs a block of at least 8 bytes.
    const std::size_t offset = static_cast<std::size_t>(index) * sizeof word;
    if (block.size() >= offset + sizeof word)
        std::memcpy(&word, block.data() + offset, sizeof word);
    return word;
}

std::uint32_t Simulator::lines() const
{
    return linesWord(1);
}

std::uint32_t Simulator::userLines() const
{
    return linesWord(0);
}

bool Simulator::awaitLines(std::uint32_t bits) const
{
    // 10000 tries at 0.5 ms bound the wait to about 5 s; with bits 0 it returns true at once.
    for (int i = 0; i < 10000; ++i) {
        if ((lines() & bits) == bits)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

std::vector<std::string> Simulator::transcript() const
{
    return readLines(m_transcript);
}

std::vector<std::string> Simulator::events(const std::string& event) const
{
    std::vector<std::string> found;
    for (const std::string& line : transcript()) {
        // The match is either the whole line or the event followed by a space, so "frame" does not
        // pick up a line like "frames 3".
        if (line == event || line.rfind(event + " ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

bool Simulator::awaitEvents(const std::string& event, std::size_t count) const
{
    // The transcript is reread on each of 6000 tries at 10 ms, bounding the wait to about 60 s.
    for (int i = 0; i < 6000; ++i) {
        if (events(event).size() >= count)
            return true;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
}

void EndToEnd::SetUp()
{
    // The lock is taken before anything is created, so tests sharing the named objects cannot
    // overlap.
    ecr_testing::holdNamedObjectsLock();
    std::string pattern = (fs::temp_directory_path() / "end_to_end_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    runtime = root / "runtime";
    work = root / "work";
    data = root / "data";
    for (const fs::path& folder : {runtime, work, data})
        fs::create_directory(folder);
    fs::permissions(runtime, fs::perms::owner_all);
}

void EndToEnd::TearDown()
{
    // Destroying the simulators first ends their processes before the folder they write into is
    // removed.
    simulators.clear();
    std::error_code ignored;
    // After a failure the folder is kept and its path printed for inspection.
    if (!HasFailure())
        fs::remove_all(root, ignored);
    else
        std::printf("kept %s\n", root.c_str());
}

std::string EndToEnd::header(int mode, int port) const
{
    // header(1, 2) gives "000001,2,0,1,RUN.LOG,<work folder>".
    return "000001," + std::to_string(port) + ",0," + std::to_string(mode) + ",RUN.LOG," + work.string();
}

std::string EndToEnd::commandFile(const std::string& name, const std::vector<std::string>& lines) const
{
    std::ofstream file(data / name, std::ios::binary);
    for (const std::string& line : lines)
        file << line << "\r\n";
    return (data / name).string();
}

Simulator& EndToEnd::startSimulator(const std::vector<std::string>& options, int port)
{
    // The transcript and output are named after the port, so two simulators on the same port would
    // write the same files.
    simulators.push_back(std::make_unique<Simulator>(root, runtime, "regsim" + std::to_string(port), options, programUser));
    // Only qvctl processes started after this line see the port, because startQvctl copies ports
    // at start.
    ports.push_back("ECR_COM" + std::to_string(port) + "=" + simulators.back()->device());
    return *simulators.back();
}

void EndToEnd::runProgramsAsUnprivilegedUser()
{
    // Under any other user this returns at once and programUser stays -1.
    if (!ecr_testing::runsAsRoot())
        return;
    ecr_testing::handOverToUnprivilegedUser(root);
    programUser = ecr_testing::spareUserId();
}

std::unique_ptr<Child> EndToEnd::startQvctl(const std::vector<std::string>& arguments, int tickMs,
                                            const std::string& output)
{
    std::vector<std::string> environment {"XDG_RUNTIME_DIR=" + runtime.string(),
                                          "ECR_TICK_MS=" + std::to_string(tickMs), "QT_QPA_PLATFORM=offscreen"};
    environment.insert(environment.end(), ports.begin(), ports.end());
    // "run" is always the first argument, ahead of the caller's own arguments.
    std::vector<std::string> full {"run"};
    full.insert(full.end(), arguments.begin(), arguments.end());
    const std::string program = callerFolder.empty() ? "qvctl" : (callerFolder / "qvctl").string();
    return startProgram(program, full, environment, root / output, programUser);
}

QvctlResult EndToEnd::finish(Child& qvctl)
{
    QvctlResult result;
    result.exitCode = qvctl.wait(std::chrono::duration_cast<std::chrono::seconds>(QvctlLimit));
    std::istringstream printed(qvctl.output());
    // Reads whitespace-separated integers until the first non-number, so output "0\n12\n" gives
    // {0, 12}.
    for (int code = 0; printed >> code;)
        result.results.push_back(code);
    return result;
}

QvctlResult EndToEnd::runQvctl(const std::vector<std::string>& arguments, int tickMs)
{
    auto qvctl = startQvctl(arguments, tickMs);
    // A failed start returns no exit code and no results.
    if (!qvctl)
        return {};
    return finish(*qvctl);
}

std::vector<std::string> EndToEnd::logLines() const
{
    std::vector<std::string> lines = readLines(work / "RUN.LOG");
    // The first line is the counter line, not a dated entry.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

std::vector<std::string> EndToEnd::workFilesLeft() const
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        // Only the "#" and "$" prefixes count; names yielded by a directory iterator are never
        // empty, so name[0] exists.
        if (name[0] == '#' || name[0] == '$')
            left.push_back(name);
    }
    return left;
}

bool lineOpensAgain(const Simulator& regsim)
{
    // 500 tries at 20 ms bound the wait to about 10 s.
    for (int i = 0; i < 500; ++i) {
        // root opens an exclusive line all the same: the flag itself is asked.
        const int fd = ::open(regsim.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int exclusive = 1;
        if (fd >= 0) {
            const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
            ::close(fd);
            // An ioctl that fails counts as still exclusive.
            if (asked && exclusive == 0)
                return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

std::optional<pid_t> childProcess(pid_t parent, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string number = entry.path().filename().string();
        if (number.find_first_not_of("0123456789") != std::string::npos)
            continue; // not a process
        const std::string stat = readWholeFile(entry.path() / "stat");
        // The program name sits between the first "(" and the last ")", since the name itself may
        // hold parentheses or spaces.
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parentOfEntry = 0;
        // After the closing parenthesis come the state field and then the parent's pid.
        rest >> state >> parentOfEntry;
        if (parentOfEntry == parent && stat.substr(open + 1, close - open - 1) == name)
            return static_cast<pid_t>(std::stoi(number));
    }
    return std::nullopt;
}

std::vector<std::string> readLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::istringstream text(readWholeFile(file));
    for (std::string line; std::getline(text, line);) {
        // Only a trailing CR is stripped; getline has already removed the LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace end_to_end
