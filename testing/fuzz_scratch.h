#pragma once
// For fuzz entries whose reader takes a path: one folder of the process's own
// for the whole run (so concurrent fuzzers and a second user never meet), and
// a helper that replaces a file in it with the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ecr_testing {

inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ecr-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort(); // no place for the input: nothing can be fuzzed
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// Writes the input as file name of the scratch folder (subfolders made as
// needed) and returns its path.
inline std::filesystem::path writeScratchFile(const std::filesystem::path& name, const std::uint8_t* data,
                                              std::size_t size)
{
    const auto file = scratchFolder() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return file;
}

} // namespace ecr_testing
