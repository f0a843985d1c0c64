#pragma once
// Replacing a file's content all at once: the bytes go to a temporary file in
// the same folder, are flushed, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and removes the
// temporary file. An existing file keeps its permission bits. A target that
// is a symbolic link keeps the link, the file it names being replaced, as a
// write through the link would. A temporary
// file that a killed writer left is removed by the next write of the same
// file.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace platform {

Status writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// Where a failed atomic write stopped: the temporary file could not be made
// (nothing was written), or the bytes did not all reach the disk (write,
// sync, close or rename failed).
enum class AtomicWriteStage { Create, Write };

// The same, telling the stage of a failure in failedStage.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view content,
                           AtomicWriteStage& failedStage);

// The same for a copy of source, read in pieces (a source of any size). A
// source that is not a regular file (a FIFO, a device) is refused, never
// waited on.
Status copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// Overwrites an existing file's content where it stands: opened without
// creating or following a last symbolic link, written from the start,
// truncated to the new length and synced. Not atomic (a failure midway can
// leave a mix of old and new bytes), so only for a small settings file whose
// folder takes no temporary file. Anything but a regular file is refused.
Status overwriteFileInPlace(const std::filesystem::path& file, std::string_view content);

} // namespace platform
