#pragma once
// Replacing a file's content all at once: the bytes go to a temporary file in
// the same folder, are flushed, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and removes the
// temporary file. An existing file keeps its permission bits.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace platform {

Status writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// The same for a copy of source, read in pieces (a source of any size). A
// target that is a symbolic link keeps the link, the file it names being
// replaced, as a copy through the link would. A source that is not a
// regular file (a FIFO, a device) is refused, never waited on.
Status copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace platform
