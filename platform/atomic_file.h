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

} // namespace platform
