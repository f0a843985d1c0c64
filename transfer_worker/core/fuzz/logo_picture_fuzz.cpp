// Logo pictures come from users' files: BMP or PCX, any bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "transfer_worker/core/logo_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    transfer_worker::LogoBuffer buffer;
    if (transfer_worker::readLogoPicture(std::span<const std::uint8_t>(data, size), buffer) == 0) {
        auto frames = transfer_worker::buildLogoFrames(buffer);
        if (frames.size() != static_cast<std::size_t>(buffer.height) + 1)
            __builtin_trap();
    }
    return 0;
}
