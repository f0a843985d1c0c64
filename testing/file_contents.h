#pragma once
// The whole content of a file, as tests and benchmarks look at it; a file
// that cannot be read gives the empty string.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ecr_testing {

inline std::string readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace ecr_testing
