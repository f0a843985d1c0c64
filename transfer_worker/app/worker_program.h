#pragma once
// The worker program's state: what lives as long as the program does.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/wake_event.h"
#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/link/shared_objects.h"

namespace platform {
class MessageEndpoint;
}

namespace transfer_worker::app {

// Shows the path of the command file that starts running.
using ShowPath = std::function<void(const std::string& path)>;

struct WorkerProgram {
    // The folder the program was started in: the command sender's folder,
    // with its settings file and the conversion tables.
    std::filesystem::path startFolder;
    // 0, or the code of the first shared object that could not be opened.
    int viewCreationResult = 0;
    // Open for the program's whole life once view creation succeeded.
    std::unique_ptr<link::SharedObjects> objects;
    // The controlling side's wake event, inherited at start; it ends the
    // runs' waits on the line early. None for a worker started otherwise.
    std::optional<platform::WakeEvent> wake;
    // Loaded by the table-load request; the runs convert with them.
    ConversionTables tables;
    // Runs the command file named in the manage block, from the timer start
    // to the last return-block write; set once the objects are open.
    std::function<void(const ShowPath&)> runCommands;
};

// Builds program.runCommands over the link's run. endpoint is the view's
// window, where a line handed over by the controlling side arrives;
// escapePressed tells whether Escape was pressed at the worker's window
// (command F0's way out).
void prepareCommandRuns(WorkerProgram& program, platform::MessageEndpoint& endpoint,
                        std::function<bool()> escapePressed);

} // namespace transfer_worker::app
