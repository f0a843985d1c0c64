#pragma once
// Where the readers take their bytes from: a span of memory (tests, fuzzing)
// or a file read on demand, so a reader never holds more of a file than the
// picture can use, whatever size the file has.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/regular_file.h"

namespace logo_image_library {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The bytes from offset on, at most length of them; fewer only where the
    // source ends (none at or past its end). The span stays valid until the
    // next call.
    virtual std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t length) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t length) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// A regular file opened for reading. Anything else (a folder, a device, a
// pipe) does not open, so a reader can never block or read without end.
class FileSource final : public ByteSource {
public:
    static std::optional<FileSource> open(const std::filesystem::path& file);

    std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t length) override;

private:
    FileSource(platform::RegularFile file, std::uint64_t size) : m_file(std::move(file)), m_size(size) {}

    platform::RegularFile m_file;
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t> m_buffer;
};

// Hands out a source's bytes one at a time from offset on, in chunks.
class ByteCursor {
public:
    ByteCursor(ByteSource& source, std::uint64_t offset) : m_source(source), m_offset(offset) {}
    // The next byte, or nothing at the end of the source.
    std::optional<std::uint8_t> next()
    {
        if (m_index == m_chunk.size() && !refill())
            return std::nullopt;
        return m_chunk[m_index++];
    }

private:
    bool refill();

    ByteSource& m_source;
    std::uint64_t m_offset;
    std::span<const std::uint8_t> m_chunk;
    std::size_t m_index = 0;
};

// The file that path names: the path itself when it exists, else an existing
// file whose name differs only in case (the files of the suite were named on a
// file system that ignores case), else the path unchanged.
std::filesystem::path findInputFile(const std::filesystem::path& path);

} // namespace logo_image_library
