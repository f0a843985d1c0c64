#pragma once
// The whole content of a file, as tests and benchmarks look at it; a file
// that cannot be read gives the empty string.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace ecr_testing {

inline std::string readWholeFile(const std::filesystem::path& file)
{
    // In blocks, not a character at a time: the sanitizer build reads the
    // program folder's binaries (tens of megabytes) for every snapshot.
    std::ifstream in(file, std::ios::binary);
    std::string content;
    std::error_code unknownSize;
    if (const auto size = std::filesystem::file_size(file, unknownSize); !unknownSize && in)
        content.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 1u << 30)));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        content.append(block, static_cast<std::size_t>(in.gcount()));
    return content;
}

} // namespace ecr_testing
