#include "transfer_worker/core/logo_picture.h"

namespace transfer_worker {

std::size_t logoPictureRowBytes(int width) { return static_cast<std::size_t>((width - 1) / 32) * 4 + 4; }
int readLogoPicture(std::span<const std::uint8_t>, LogoBuffer&) { return LogoUnreadable; }
std::string logoPicturePath(std::string_view argument) { return std::string(argument) + ".BMP"; }
std::vector<std::string> buildLogoFrames(const LogoBuffer&) { return {}; }

} // namespace transfer_worker
