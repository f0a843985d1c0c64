#pragma once
// The worker ends with the process that started it (named in the
// environment by the communication library), not with the thread that did:
// once that process has ended, the worker ends as on SIGTERM, so a run that
// is going on ends as a stopped one and frees the line.
namespace transfer_worker::app {

// Starts the watch; false when no caller is named (a worker started by hand)
// or it cannot be watched. Call after the termination handlers are in place.
bool watchCallerProcess();

} // namespace transfer_worker::app
