// Fuzz entry of the counter file's reading: the input is the file's content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "composer/core/file_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto next = composer::fileNoAfter(std::string_view(reinterpret_cast<const char*>(data), size));
    if (next && next->size() < 4)
        __builtin_trap();  // a number always has at least four characters
    return 0;
}
