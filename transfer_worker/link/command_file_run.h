#pragma once
// One command-file run from start to end: resolve the file and read its
// header, enter the working folder, then cycles of pass A (prepare what is
// sent), pass B (talk to the register, one logged command line at a time)
// and pass C (bring received data back), a clean-up of the work files after
// every cycle, and the folder restored at the end. A data file sent in parts
// takes one cycle a part; the line stays up between those cycles.
//
// A stop request is cleared when the run starts and looked at before every
// command line (36), so a stop that arrives between two lines is not lost.
// Whatever way the run ends, it never leaves the port open or the line up.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer_worker/core/command_file.h"
#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/core/run_passes.h"
#include "transfer_worker/core/worker_settings.h"
#include "transfer_worker/link/link_protocol.h"
#include "transfer_worker/link/port_host.h"
#include "transfer_worker/link/shared_state.h"
#include "transfer_worker/link/transfer_commands.h"
#include "transfer_worker/link/worker_line.h"

namespace transfer_worker::link {

// What a run needs from the worker around it.
struct RunEnvironment {
    SharedState& state;
    Clock& clock;
    PortHost& host;
    const ConversionTables& tables;
    WorkerSettings settings;           // read from the start folder
    std::filesystem::path startFolder; // the worker's current folder
    std::function<bool()> escapePressed; // command F0's way out; may be empty
};

class CommandFileRun {
public:
    explicit CommandFileRun(RunEnvironment environment);

    // Runs the command file named as the controlling side wrote it. Returns
    // the first nonzero result, or 0.
    int run(std::string_view commandFileName);

    WorkerLine& line() { return m_line; }

private:
    struct Cycle {
        CommandFileHeader header;
        std::filesystem::path file;
        std::filesystem::path folder;
        RunPartState parts;
        bool repeat = false;
        bool fullConnect = true;
    };
    int runCycle(Cycle& cycle);
    // carriedOut: how many lines from the first pass C brings back: those
    // carried out with 0, and after them a command F0 that was cut with
    // records received.
    int passB(Cycle& cycle, const std::vector<CommandLine>& lines, std::size_t& carriedOut);
    void closeLine();

    RunEnvironment m_environment;
    WorkerLine m_line;
    LinkProtocol m_link;
    TransferCommands m_commands;
};

// The request to run the command file named in the manage block: shows the
// path (showPath may be empty), arms the three timers with 0, posts the
// timer start, marks the return block running, runs, clears LineOpenFlag,
// posts the timer end and leaves {0, result} in the return block.
int runCommandsRequest(CommandFileRun& run, SharedState& state, PortHost& host,
                       const std::function<void(const std::string&)>& showPath);

} // namespace transfer_worker::link
