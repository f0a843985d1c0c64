#pragma once
// Whether the wizard's picture file holds all that its header announces. An
// image reader fills the rows a cut bitmap lacks with nothing and calls that
// a success, so a cut file is refused here before it is shown. Only bitmap
// headers announce their size; files of other kinds pass.
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/result.h"

namespace command_sender {

// bytes: the file's first 54 bytes (or all of it when shorter); fileSize: its
// whole size. An error names what is missing.
platform::Status checkPictureWhole(std::span<const std::uint8_t> bytes, std::uintmax_t fileSize);

// The same for a file; a file that cannot be read is an error too.
platform::Status checkPictureFileWhole(const std::filesystem::path& file);

} // namespace command_sender
