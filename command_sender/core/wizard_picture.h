#pragma once
// The wizard's picture: where it is, and whether its file is whole. An image
// reader fills what a cut picture lacks with nothing and calls that a
// success, so a cut file is refused here before it is shown: a bitmap must
// hold the rows its headers announce, a JPEG must end in its end marker and
// a GIF in its trailer. Files of other kinds pass.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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

// Far beyond any picture the wizard shows; a larger file is refused unread.
constexpr std::size_t MaxWizardPictureSize = 32 * 1024 * 1024;

// The content of a picture file that passes checkPictureWhole; a file
// that is not regular, is larger than MaxWizardPictureSize or cannot be read
// is an error naming it.
platform::Result<std::string> readWholePicture(const std::filesystem::path& file);

} // namespace command_sender
