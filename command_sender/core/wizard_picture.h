#pragma once
// The wizard's picture: where it is, and whether its file is whole. An image
// reader fills what a cut picture lacks with nothing and calls that a
// success, so a cut file is refused here before it is shown: a bitmap must
// hold the rows its headers announce, a JPEG must end in its end marker and
// a GIF in its trailer. Files of other kinds pass.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

// The file ImageFileName names: a DOS path inside the folder "imagedat" of
// the program folder, found whatever its case.
std::filesystem::path wizardPicturePath(const SysSub& sys, std::string_view imageFileName);

// The bytes of the tail a whole-file check looks at.
constexpr std::size_t PictureTailSize = 16;

// head: the file's first 54 bytes (or all of it when shorter); fileSize: its
// whole size; tail: its last PictureTailSize bytes (or all of it). An error
// names what is missing.
platform::Status checkPictureWhole(std::span<const std::uint8_t> head, std::uintmax_t fileSize,
                                   std::span<const std::uint8_t> tail);

// The same for a file; a file that cannot be read is an error too.
platform::Status checkPictureFileWhole(const std::filesystem::path& file);

} // namespace command_sender
