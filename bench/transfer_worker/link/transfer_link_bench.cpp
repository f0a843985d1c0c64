// A command-10 send of 100 KB (register form) from the worker's link to a
// register paced at 38,400 baud (3,840 bytes a second for 7 data bits, odd
// parity and one stop bit) over a pseudo-terminal pair with virtual modem
// lines, through the real shared objects with their timers counted on a
// 100 ms tick and a wake event signalled when one runs out, the real serial
// port and the real clock.
//
// Reported:
//   time_ratio  wall time of the run / the protocol's own minimum: every byte
//               that crossed the line at the line's rate, plus the fixed
//               waits of a one-line run (line-up 1000 ms, after line-up
//               1000 ms, around the end of transmission 2 x 500 ms, hang-up
//               100 ms, after closing 1000 ms);
//   cpu_percent the worker thread's CPU time as a share of the wall time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "bench/repeated_runs.h"
#include "paced_register.h"
#include "platform/wake_event.h"
#include "platform/window_messages.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/link/command_file_run.h"
#include "transfer_worker/link/device_port_host.h"
#include "transfer_worker/link/port_line.h"
#include "transfer_worker/link/shared_objects.h"

namespace {

using namespace transfer_worker;
using namespace transfer_worker::link;

constexpr double LineBytesPerSecond = 3840.0;
constexpr double FixedWaitSeconds = 1.0 + 1.0 + 0.5 + 0.5 + 0.1 + 1.0;
constexpr int DataLines = 1024; // of 50 bytes: 102,400 characters in register form
constexpr int TickMilliseconds = 100;

ConversionRecord record(std::uint16_t type, std::string closing)
{
    ConversionRecord result;
    result.type = type;
    result.expressions.assign(81, "");
    result.expressions.back() = std::move(closing);
    return result;
}

ConversionTables benchTables()
{
    ConversionTables tables;
    tables.fileTypes.records = {record(256, "9999X(89(N1)+C)"), record(5, "9999X(N50+C)"), record(EndRecordType, "")};
    tables.memoryTypes.records = {record(EndRecordType, "")};
    return tables;
}

// Byte mode, file type 5, one part.
void writeSendFiles(const std::filesystem::path& folder)
{
    std::ofstream descriptor(folder / "BIG.FDS", std::ios::binary);
    for (int i = 0; i < 89; ++i)
        descriptor << (i == 0 ? "" : ",") << (i == 1 ? "05" : "00");
    descriptor << "\r\n";
    std::ofstream data(folder / "BIG.DAT", std::ios::binary);
    for (int line = 0; line < DataLines; ++line) {
        for (int i = 0; i < 100; ++i)
            data << HexDigits[(line + i) % 16];
        data << "\r\n";
    }
}

double threadCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_Command10Over38400Baud(benchmark::State& state)
{
    char pattern[] = "/tmp/ecr-link-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    writeSendFiles(folder);
    std::ofstream(folder / "JOB.CMD", std::ios::binary) << "1,1,0,1,RUN\r\n/10-00/;BIG\r\n";

    PacedRegister peerRegister(LineBytesPerSecond);
    if (!peerRegister.ready()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::setenv("ECR_COM1", peerRegister.slavePath().c_str(), 1);

    const std::string suffix = "Bench" + std::to_string(::getpid());
    auto controller = SharedObjects::create(suffix);
    auto worker = SharedObjects::open(suffix);
    auto peerWindow = platform::MessageEndpoint::create();
    if (!controller || !worker || !peerWindow) {
        state.SkipWithError("no shared objects or window");
        return;
    }
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    const std::uint32_t window = (*peerWindow)->handle();
    (*controller)->writeManageBytes(manage::WorkerPid, &pid, 4);
    (*controller)->writeManageBytes(manage::PeerPid, &pid, 4);
    (*controller)->writeManageBytes(manage::PeerWindow, &window, 4);
    (*controller)->writeLineStatus(LineDownStatus);

    // The controlling side wakes the worker's waits when a timer runs out,
    // as the communication library does.
    auto wake = platform::WakeEvent::create();
    if (!wake) {
        state.SkipWithError("no wake event");
        return;
    }
    std::atomic<bool> counting {true};
    std::thread timers([&] {
        while (counting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(TickMilliseconds));
            if ((*controller)->countTimersDown())
                (void)wake->signal();
        }
    });

    SteadyClock clock;
    DevicePortHost host([](std::int32_t, std::int32_t) { return platform::UniqueFd(); }, &*wake);
    const ConversionTables tables = benchTables();
    CommandFileRun run(RunEnvironment {**worker, clock, host, tables, {}, folder, {}});

    int result = -1;
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        result = run.run((folder / "JOB.CMD").string());
        cpu = threadCpuSeconds() - cpuStart;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
    }
    counting = false;
    timers.join();

    const double wire = static_cast<double>(peerRegister.bytesIn() + peerRegister.bytesOut()) / LineBytesPerSecond;
    const double minimum = wire + FixedWaitSeconds;
    state.counters["result"] = result;
    state.counters["frames"] = peerRegister.frames();
    state.counters["line_bytes"] = static_cast<double>(peerRegister.bytesIn() + peerRegister.bytesOut());
    state.counters["minimum_s"] = minimum;
    state.counters["wall_s"] = wall;
    state.counters["time_ratio"] = wall / minimum;
    ecr_bench::recordLoad(state);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    if (result != 0)
        state.SkipWithError("the run failed");

    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_Command10Over38400Baud)->Apply(ecr_bench::repeatRuns);

} // namespace

BENCHMARK_MAIN();
