// A whole 100 KB send (102,400 characters of register form: 2,560 records
// of the sample file type 1, command 10) as the command sender makes it:
// qvctl -> libqv_dll -> QV_RS -> the register simulator regsim, paced at
// 38,400 baud (3,840 bytes a second), with the shared timers on their real
// 100 ms tick.
//
// Reported:
//   wall_s           the whole qvctl invocation: worker start, table load,
//                    the run, worker end
//   minimum_s        the protocol's own minimum: every byte that crossed
//                    the line at the line's rate, plus the fixed waits of a
//                    one-line run (line-up 1000 ms, after line-up 1000 ms,
//                    around the end of transmission 2 x 500 ms, hang-up
//                    100 ms, after closing 1000 ms)
//   time_ratio       wall_s / minimum_s
//   worker_cpu_pct   CPU time of QV_RS as a share of wall_s
//   run_cpu_pct      CPU time of QV_RS during the run (from the return
//                    block's "running" to its end) as a share of the run's
//                    wall time (run_s): the send without the worker's
//                    start-up
//   start_cpu_s      CPU seconds QV_RS had used when the run began: its
//                    start-up and the table load
//   caller_cpu_pct   CPU time of qvctl (the library's caller, with the
//                    library's threads) as a share of wall_s
//
// BM_WorkerPeakMemoryBySendSize sends 10 KB, 100 KB and 1 MB to an unpaced
// register and reports the worker's peak resident memory (worker_peak_kb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/repeated_runs.h"
#include "outside/regsim/register_content.h"
#include "testing/file_contents.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/link/shared_objects.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double LineBytesPerSecond = 3840.0;
constexpr double FixedWaitSeconds = 1.0 + 1.0 + 0.5 + 0.5 + 0.1 + 1.0;
constexpr int Records = 2560; // 40 characters each in register form

// The build's program folder, or ECR_BENCH_PROGRAM_FOLDER to measure
// another build of the programs (bench/measure.sh compares two).
const fs::path ProgramFolder = [] {
    const char* other = std::getenv("ECR_BENCH_PROGRAM_FOLDER");
    return fs::path(other != nullptr && *other != '\0' ? other : ECR_BENCH_PROGRAM_FOLDER);
}();

pid_t spawn(const std::string& program, std::vector<std::string> arguments, const fs::path& output)
{
    arguments.insert(arguments.begin(), (ProgramFolder / program).string());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

using ecr_testing::readWholeFile;

// The parent process of pid; 0 when it cannot be told.
pid_t parentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// User and system CPU seconds of a running process (its own, not its children's).
std::optional<double> cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index >= 14)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Nanoseconds on a CPU of each thread of a running process, by thread id
// (the scheduler's own count, exact where the figures of cpuSeconds come in
// steps of 10 ms).
std::map<pid_t, double> threadCpuSeconds(pid_t pid)
{
    std::map<pid_t, double> threads;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = nanoseconds * 1e-9;
    }
    return threads;
}

// CPU seconds of the threads that ran at both looks, between them.
double cpuBetween(const std::map<pid_t, double>& before, const std::map<pid_t, double>& after)
{
    double seconds = 0;
    for (const auto& [thread, cpu] : after) {
        if (auto earlier = before.find(thread); earlier != before.end())
            seconds += cpu - earlier->second;
    }
    return seconds;
}

// Peak resident memory (VmHWM) of a running process in kB; 0 when unknown.
long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void writeSendFiles(const fs::path& folder, int records)
{
    std::ofstream descriptor(folder / "BIG.FDS", std::ios::binary);
    bool first = true;
    for (const std::uint8_t byte : regsim::sampleDescriptor(80)) {
        descriptor << (first ? "" : ",") << transfer_worker::toHexText(std::span(&byte, 1));
        first = false;
    }
    descriptor << "\r\n";
    std::ofstream data(folder / "BIG.DAT", std::ios::binary);
    for (int record = 0; record < records; ++record) {
        char line[64];
        std::snprintf(line, sizeof line, "%08d,+%05d,\"ITEM %04d   \",2,1\r\n", record + 1, record % 99999,
                      record % 10000);
        data << line;
    }
}

// Bytes on the line, from the register's transcript: every frame with its
// five framing bytes and the register's ACK, the connect and its ACK, the EOT.
double lineBytes(const fs::path& transcript)
{
    std::istringstream lines(readWholeFile(transcript));
    double bytes = 0;
    for (std::string line; std::getline(lines, line);) {
        for (const char* event : {"frame ", "command "}) {
            if (line.rfind(event, 0) == 0)
                bytes += static_cast<double>(line.size() - std::string(event).size()) + 5 + 1;
        }
        if (line.rfind("connect", 0) == 0)
            bytes += 10 + 1;
        if (line == "eot")
            bytes += 1;
    }
    return bytes;
}

struct SendFigures {
    double wall = 0;
    double workerCpu = 0;
    double runWall = 0;
    double runCpu = 0;
    double startCpu = 0;
    double callerCpu = 0;
    long workerPeakKb = 0;
    double lineBytes = 0;
    std::string results;
};

// One send of records records through qvctl to regsim at baud (0: unpaced).
SendFigures send(int records, int baud)
{
    char pattern[] = "/tmp/ecr-worker-program-bench-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    fs::create_directory(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    writeSendFiles(folder, records);
    std::ofstream(folder / "JOB.CMD", std::ios::binary)
        << "000001,1,0,1,RUN.LOG," << folder.string() << "\r\n/10-00/;" << (folder / "BIG").string() << "\r\n";

    const fs::path transcript = folder / "regsim.log";
    const pid_t regsim = spawn("regsim", {"--baud", std::to_string(baud), "--transcript", transcript.string()},
                               folder / "regsim.out");
    std::string device;
    for (int i = 0; i < 500 && device.empty(); ++i) {
        const std::string printed = readWholeFile(folder / "regsim.out");
        if (printed.find('\n') != std::string::npos)
            device = printed.substr(0, printed.find('\n'));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::setenv("ECR_COM1", device.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("ECR_TICK_MS");

    SendFigures figures;
    const auto start = std::chrono::steady_clock::now();
    const pid_t qvctl = spawn("qvctl", {"run", (folder / "JOB.CMD").string()}, folder / "qvctl.out");
    pid_t worker = 0;
    std::unique_ptr<transfer_worker::link::SharedObjects> objects;
    // The run: when the return block first said "running", and when it
    // first said anything else after that.
    std::optional<std::chrono::steady_clock::time_point> runStart;
    std::map<pid_t, double> runStartThreads;
    bool runEnded = false;
    int status = 0;
    // The last figures seen before each process ended.
    while (::waitpid(qvctl, &status, WNOHANG) == 0) {
        if (worker == 0) {
            // Only qvctl's own worker counts (another session may have
            // left its objects behind).
            if (auto opened = transfer_worker::link::SharedObjects::open()) {
                worker = static_cast<pid_t>((*opened)->readManage().workerPid);
                if (worker != 0 && parentOf(worker) != qvctl)
                    worker = 0;
                if (worker != 0)
                    objects = std::move(*opened);
            }
        }
        if (auto cpu = worker > 0 ? cpuSeconds(worker) : std::nullopt) {
            figures.workerCpu = *cpu;
            figures.workerPeakKb = std::max(figures.workerPeakKb, peakResidentKb(worker));
            std::int32_t returnStatus = 0;
            std::int32_t returnResult = 0;
            objects->readReturnBlock(returnStatus, returnResult);
            const auto now = std::chrono::steady_clock::now();
            if (!runStart && returnStatus == 1) {
                runStart = now;
                runStartThreads = threadCpuSeconds(worker);
                figures.startCpu = *cpu;
            } else if (runStart && !runEnded) {
                // Every look while the run goes on: qvctl may end the
                // worker and itself within one look after the run's end.
                if (const auto threads = threadCpuSeconds(worker); !threads.empty()) {
                    runEnded = returnStatus != 1;
                    figures.runWall = std::chrono::duration<double>(now - *runStart).count();
                    figures.runCpu = cpuBetween(runStartThreads, threads);
                }
            }
        }
        if (auto cpu = cpuSeconds(qvctl))
            figures.callerCpu = *cpu;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.results = readWholeFile(folder / "qvctl.out");
    ::kill(regsim, SIGTERM);
    ::waitpid(regsim, nullptr, 0);
    figures.lineBytes = lineBytes(transcript);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return figures;
}

void BM_WholeSendThroughQvctlAt38400Baud(benchmark::State& state)
{
    SendFigures figures;
    for (auto _ : state) {
        figures = send(Records, 38400);
        state.SetIterationTime(figures.wall);
    }
    const double minimum = figures.lineBytes / LineBytesPerSecond + FixedWaitSeconds;
    state.counters["line_bytes"] = figures.lineBytes;
    state.counters["minimum_s"] = minimum;
    state.counters["wall_s"] = figures.wall;
    state.counters["time_ratio"] = figures.wall / minimum;
    ecr_bench::recordLoad(state);
    state.counters["worker_cpu_pct"] = 100.0 * figures.workerCpu / figures.wall;
    state.counters["run_cpu_pct"] = figures.runWall > 0 ? 100.0 * figures.runCpu / figures.runWall : 0.0;
    state.counters["run_s"] = figures.runWall;
    state.counters["start_cpu_s"] = figures.startCpu;
    state.counters["caller_cpu_pct"] = 100.0 * figures.callerCpu / figures.wall;
    if (figures.results != "0\n")
        state.SkipWithError(("the run did not succeed: " + figures.results).c_str());
}

// The worker's peak memory by the size of the file it sends (the argument:
// characters of register form), on an unpaced line.
void BM_WorkerPeakMemoryBySendSize(benchmark::State& state)
{
    SendFigures figures;
    for (auto _ : state) {
        figures = send(static_cast<int>(state.range(0) / 40), 0);
        state.SetIterationTime(figures.wall);
    }
    state.counters["worker_peak_kb"] = static_cast<double>(figures.workerPeakKb);
    ecr_bench::recordLoad(state);
    if (figures.results != "0\n")
        state.SkipWithError(("the run did not succeed: " + figures.results).c_str());
}

BENCHMARK(BM_WholeSendThroughQvctlAt38400Baud)->Apply(ecr_bench::repeatRuns);
BENCHMARK(BM_WorkerPeakMemoryBySendSize)->Arg(10240)->Arg(102400)->Arg(1048576)->Apply(ecr_bench::repeatRuns);

} // namespace

BENCHMARK_MAIN();
