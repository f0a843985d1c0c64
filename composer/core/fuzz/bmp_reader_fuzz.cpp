// Fuzz entry of the composer's BMP reader and header probe: the input is a
// picture file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "composer/core/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One buffer set for the whole run, as in the program.
    static auto pixels = std::make_unique<composer::PixelBuffers>();
    std::span<const std::uint8_t> bytes(data, size);
    composer::parseBmpHeader(bytes);
    auto loaded = composer::decodeBmp(bytes, *pixels);
    if (loaded && *loaded == composer::LoadOutcome::Loaded)
        (void)pixels->GetPixel(0, 0); // reading a loaded picture must not overrun
    return 0;
}
