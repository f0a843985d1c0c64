// The worker's runs of command files over the link, on the real devices.
#include <memory>

#include "platform/window_messages.h"
#include "transfer_worker/app/worker_program.h"
#include "transfer_worker/core/worker_settings.h"
#include "transfer_worker/link/command_file_run.h"
#include "transfer_worker/link/device_port_host.h"
#include "transfer_worker/link/port_line.h"

namespace transfer_worker::app {

void prepareCommandRuns(WorkerProgram& program, platform::MessageEndpoint& endpoint)
{
    // A dialled line arrives at the view's window just before the request.
    auto host = std::make_shared<link::DevicePortHost>(
        [&endpoint](std::int32_t ownerPid, std::int32_t ownerDescriptor) {
            return endpoint.takeDescriptor(ownerPid, ownerDescriptor);
        });
    auto clock = std::make_shared<link::SteadyClock>();
    program.runCommands = [&program, host, clock](const ShowPath& showPath) {
        // The settings are read for every run: the command sender changes
        // them between runs.
        link::CommandFileRun run({*program.objects, *clock, *host, program.tables,
                                  readWorkerSettings(program.startFolder), program.startFolder, {}});
        link::runCommandsRequest(run, *program.objects, *host, showPath);
    };
}

} // namespace transfer_worker::app
