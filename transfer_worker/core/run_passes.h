#pragma once
// Passes A and C of a command-file run, over the command lines and the
// working folder. Pass A prepares what is sent (copies into the working
// folder and conversions to the register form); pass C brings received data
// back (conversions to the text form and copies next to the arguments).
// Pass B, the talk with the register, lies elsewhere.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "transfer_worker/core/command_file.h"
#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/core/descriptor.h"
#include "transfer_worker/core/record_converter.h"
#include "transfer_worker/core/work_files.h"
#include "transfer_worker/core/worker_settings.h"

namespace transfer_worker {

// What the passes share within one run.
struct PassContext {
    const ConversionTables* tables = nullptr;
    WorkerSettings settings;
    std::filesystem::path workingFolder;
};

// The state of a run that the passes read and change.
struct RunPartState {
    int partCounter = 1;  // 8-bit; 1 at the start of a run, 0 = no further part
    Descriptor descriptor{DefaultFieldCount};
    PassConversionState conversion;
    // Work files of received data that could not be brought back, renamed
    // so that the clean-up leaves them (pass C fills it).
    std::vector<std::filesystem::path> keptFiles;
    // The NAMEs whose work files this run may have made (passes A and B fill
    // it): the clean-up removes theirs and no other.
    std::set<std::string> workNames;
};

// Loads the descriptor of names: converts #NAME.FDS to $#NAME.FDS (file type
// 256), reads back its first 2 x length characters and decodes them. Result
// 0, 3 (missing or short file) or the converter's result.
int loadDescriptor(const PassContext& context, const WorkNames& names, Descriptor& descriptor);

// Overwrites characters 14 and 15 of a register-form descriptor file with
// part as two upper-case hexadecimal digits, where they stand. Result 0, or
// 3 for a file that is missing, short, not regular or a symbolic link.
int patchPartNumber(const std::filesystem::path& registerDescriptor, int part);

// Pass A over lines. Sets state.partCounter to 0 when no line has further
// parts. Result of the first failing line, else 0.
int runPassA(const PassContext& context, const std::vector<CommandLine>& lines, RunPartState& state);

// Pass C over lines. Clears the converter's per-pass state first. When a
// line's data cannot be brought back, its work files are kept (keptFiles).
int runPassC(const PassContext& context, const std::vector<CommandLine>& lines, RunPartState& state);

} // namespace transfer_worker
