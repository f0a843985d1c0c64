// Fuzz entry of the BMP reader: six geometry bytes, then the picture file.
#include "fuzz/fuzz_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return logo_image_library::fuzzing::fuzzPictureReader(data, size, logo_image_library::readBmp);
}
