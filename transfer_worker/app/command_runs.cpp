// The worker's runs of command files over the link, on the real devices.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/window_messages.h"
#include "transfer_worker/app/ending_state.h"
#include "transfer_worker/app/termination.h"
#include "transfer_worker/app/worker_program.h"
#include "transfer_worker/core/worker_settings.h"
#include "transfer_worker/link/command_file_run.h"
#include "transfer_worker/link/device_port_host.h"
#include "transfer_worker/link/port_line.h"

namespace transfer_worker::app {

void prepareCommandRuns(WorkerProgram& program, platform::MessageEndpoint& endpoint,
                        std::function<bool()> escapePressed)
{
    if (auto wake = platform::WakeEvent::fromEnvironment(link::WakeEventVariable)) {
        program.wake.emplace(std::move(*wake));
        if (!Termination::alsoWake(*program.wake))
            std::fprintf(stderr, "QV_RS: an end is seen in a run's wait only when the wait is up: %s\n",
                         std::strerror(errno));
    } else if (wake.error().code != ENOENT)
        std::fprintf(stderr, "QV_RS: waits on the line are not woken early: %s\n", wake.error().message.c_str());
    // A dialled line arrives at the view's window just before the request.
    auto host = std::make_shared<link::DevicePortHost>(
        [&endpoint](std::int32_t ownerPid, std::int32_t ownerDescriptor) {
            return endpoint.takeDescriptor(ownerPid, ownerDescriptor);
        },
        program.wake ? &*program.wake : nullptr);
    auto clock = std::make_shared<link::SteadyClock>();
    program.runCommands = [&program, host, clock, escapePressed](const ShowPath& showPath) {
        // The settings are read for every run: the command sender changes
        // them between runs.
        // A run that the program's end interrupts ends as a stopped one.
        EndingState state(*program.objects, &Termination::requested);
        link::CommandFileRun run({state, *clock, *host, program.tables, readWorkerSettings(program.startFolder),
                                  program.startFolder, escapePressed});
        link::runCommandsRequest(run, state, *host, showPath);
    };
}

} // namespace transfer_worker::app
