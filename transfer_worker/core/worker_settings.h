#pragma once
// The two keys the worker reads from the command sender's settings file
// "Parvane.ini" in the folder the worker was started in (never the working
// folder of a run, so a header's folder cannot change them).
#include <filesystem>

#include "platform/result.h"

namespace transfer_worker {

struct WorkerSettings {
    int pluTextIdx = 0; // "Serial Port Information" / PLUTextIdx: 1 = PLU text index in file type 17
    int textConv = 0;   // "Parvane Etc" / TextConv: 1 = text fields travel as hexadecimal text unchanged
};

// Reads both keys (0 when the file or a key is missing, or not a number); a
// file that cannot be read (not a regular file, far too large) is an error
// naming it.
platform::Result<WorkerSettings> loadWorkerSettings(const std::filesystem::path& startFolder);

// As loadWorkerSettings, with both keys 0 for a file that cannot be read,
// which is told on standard error.
WorkerSettings readWorkerSettings(const std::filesystem::path& startFolder);

} // namespace transfer_worker
