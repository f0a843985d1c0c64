#include "transfer_worker/link/command_file_run.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/run_log.h"
#include "transfer_worker/core/work_files.h"
#include "transfer_worker/core/working_folder.h"

namespace transfer_worker::link {
namespace {

constexpr int AfterCloseMilliseconds = 1000;

// Whether a command F0 that was cut (by a stop, a line that went down)
// left records to bring back: each was written whole as it came, so they
// are the register's data, which the clean-up would otherwise delete.
bool holdsData(const std::filesystem::path& workFile)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(workFile, error);
    return !error && size > 0;
}

} // namespace

CommandFileRun::CommandFileRun(RunEnvironment environment)
    : m_environment(std::move(environment)),
      m_line(m_environment.state, m_environment.clock, m_environment.host),
      m_link(m_line),
      m_commands(m_line, m_link)
{
    m_commands.setEscapeSource(m_environment.escapePressed);
}

int CommandFileRun::run(std::string_view commandFileName)
{
    // AbortRequest is not cleared here: the library clears it when it posts
    // the request, so a stop given right after the request counts.
    WorkingFolderScope folder;
    Cycle cycle;
    cycle.parts.descriptor = Descriptor(m_environment.tables.fieldCount());
    int result = result::Success;
    // The result code names only the kind of failure; the reason, with the
    // file's name, goes to standard error.
    auto file = resolveCommandFilePath(commandFileName, m_environment.startFolder);
    if (!file) {
        result = file.error().code;
        std::fprintf(stderr, "QV_RS: %s\n", file.error().message.c_str());
    } else {
        cycle.file = *file;
        auto header = readCommandFileHeader(cycle.file);
        if (!header) {
            result = header.error().code;
            std::fprintf(stderr, "QV_RS: %s: %s\n", cycle.file.c_str(), header.error().message.c_str());
        } else {
            cycle.header = *header;
            result = folder.enter(cycle.header.folder);
        }
    }
    cycle.folder = folder.folder();
    // What a killed run's whole-file writes left there goes before this run.
    if (result == result::Success)
        platform::removeLeftTemporaries(cycle.folder);

    for (;;) {
        if (result == result::Success)
            result = runCycle(cycle);
        cleanUpWorkFiles(folder.folder(), cycle.parts.workNames);
        if (result != result::Success || cycle.parts.partCounter == 0)
            break;
        cycle.repeat = true;
        cycle.parts.partCounter = (cycle.parts.partCounter + 1) & 0xFF;
    }
    // Also after a repeat cycle that failed before pass B could close it.
    if (m_line.portOpen())
        closeLine();
    folder.restore();
    return result;
}

int CommandFileRun::runCycle(Cycle& cycle)
{
    auto lines = readCommandLines(cycle.file);
    if (!lines)
        return lines.error().code;
    const PassContext context {&m_environment.tables, m_environment.settings, cycle.folder};
    if (int prepared = runPassA(context, *lines, cycle.parts); prepared != result::Success)
        return prepared;
    std::size_t carriedOut = 0;
    const int talked = passB(cycle, *lines, carriedOut);
    // What the register delivered whole before a later line failed is still
    // brought back: the clean-up would otherwise delete it.
    const std::vector<CommandLine> done(lines->begin(), lines->begin() + static_cast<std::ptrdiff_t>(carriedOut));
    const int brought = runPassC(context, done, cycle.parts);
    for (const auto& kept : cycle.parts.keptFiles)
        std::fprintf(stderr, "QV_RS: what the register sent was not copied out; it is kept as %s\n", kept.c_str());
    cycle.parts.keptFiles.clear();
    return talked != result::Success ? talked : brought;
}

int CommandFileRun::passB(Cycle& cycle, const std::vector<CommandLine>& lines, std::size_t& carriedOut)
{
    const CommandFileHeader& header = cycle.header;
    const auto logFile = resolveInFolder(header.logFile, cycle.folder);
    WorkNames names = makeWorkNames("", cycle.folder);
    int outcome = result::Success;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const CommandLine& line = lines[index];
        if (line.malformed()) {
            outcome = result::Malformed;
            break;
        }
        if (m_environment.state.abortRequest() != 0) {
            outcome = result::StopRequest;
            break;
        }
        if (line.hasArgument) {
            names = makeWorkNames(line.argument, cycle.folder);
            cycle.parts.descriptor.clear();
            cycle.parts.workNames.insert(names.name);
        }
        DispatchContext context;
        context.settings = {header.mode, header.baudIndex, header.port};
        context.id = header.id;
        context.fullConnect = cycle.fullConnect;
        context.lineIndex = static_cast<int>(index);
        context.repeatCycle = cycle.repeat;
        context.furtherParts = cycle.parts.partCounter != 0;
        context.names = &names;
        context.descriptor = &cycle.parts.descriptor;
        context.tables = &m_environment.tables;
        context.workerSettings = m_environment.settings;
        int dispatched = m_commands.dispatch(line, context);
        // A program that ends shows its stop, the line down and every timer
        // run out at one moment, which can fall just after a wait's last look
        // at the stop: a line that fails while a stop is there was ended by it.
        if (dispatched != result::Success && m_environment.state.abortRequest() != 0)
            dispatched = result::StopRequest;
        if (dispatched == result::Success || (line.code == code::ReceiveCalls && holdsData(names.registerForm)))
            carriedOut = index + 1;
        outcome = appendLogLine(logFile, localLogTime(), dispatched, header.id, line.command);
        if (outcome != result::Success && dispatched != result::Success && outcome != dispatched) {
            // The line's own failure came first and tells what was lost (a
            // full disk cuts the received data before it cuts the log): it
            // stays the result, and the log's failure is told beside it.
            std::fprintf(stderr, "QV_RS: the result %d of %s could not be logged in %s (log result %d)\n", dispatched,
                         line.command.c_str(), logFile.c_str(), outcome);
            outcome = dispatched;
        }
        if (outcome != result::Success)
            break;
        if (line.code != code::SendFile && line.code != code::ReceiveModel)
            cycle.fullConnect = false;
    }
    if (cycle.parts.partCounter == 0 || outcome != result::Success)
        closeLine();
    return outcome;
}

void CommandFileRun::closeLine()
{
    m_line.dropRts();
    m_line.hangUp();
    m_line.closePort();
    m_environment.clock.sleep(AfterCloseMilliseconds);
}

int runCommandsRequest(CommandFileRun& run, SharedState& state, PortHost& host,
                       const std::function<void(const std::string&)>& showPath)
{
    const ManageFields fields = state.readManage();
    if (showPath)
        showPath(fields.commandFileName);
    for (int timer = 1; timer <= 3; ++timer)
        state.armTimer(timer, 0);
    host.post(fields.peerWindow, message::TimerStart);
    state.writeReturnBlock(1, 0);
    const int result = run.run(fields.commandFileName);
    const std::uint32_t peer = state.readManage().peerWindow;
    state.writeLineOpenFlag(0);
    host.post(peer, message::TimerEnd);
    state.writeReturnBlock(0, result);
    return result;
}

} // namespace transfer_worker::link
