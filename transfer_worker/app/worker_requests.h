#pragma once
// What the worker's view does with the controlling side's requests and its
// own debug buttons, without any window: opening the shared objects at view
// creation, the table load, the debug line and the timer buttons. Running a
// command file is the link's run (command_file_run.h); the view only shows
// its path.
//
// Each handler is one access after another to the shared objects, never
// two at a time, and posts its messages without waiting.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/link/shared_objects.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::app {

// Posts message with wParam and lParam to window.
using Poster = std::function<void(std::uint32_t window, std::uint32_t message, std::int32_t wParam, std::int32_t lParam)>;

// The result of view creation: 0 with the objects, or the code of the first
// object missing (-11 .. -30) and none.
struct ViewCreation {
    int result = 0;
    std::unique_ptr<link::SharedObjects> objects;
};

// Opens the ten mutexes, then the ten blocks; on success writes window into
// WorkerWindow. nameSuffix only for tests (see SharedObjects).
ViewCreation createWorkerView(std::uint32_t window, std::string_view nameSuffix = {});

// The load of the conversion tables from folder: ReturnBlock {-1, 0}; one
// manage-block access for StatusWindow and NotifyMode; the load; with
// NotifyMode 2 one table-status message (stage, result) to StatusWindow;
// ReturnBlock {0, result}. Returns the result.
int loadTablesRequest(link::SharedState& state, const Poster& post, const std::filesystem::path& folder,
                      ConversionTables& tables);

// "Debug kind=<kind>,value=<value>".
std::string debugLine(std::int32_t kind, std::int32_t value);

// The debug buttons: post message (timer start or end) to PeerWindow.
void postTimerMessage(link::SharedState& state, const Poster& post, std::uint32_t message);

} // namespace transfer_worker::app
