#pragma once
// Reading a file that must be a regular file. A FIFO or a device named where
// a file is expected would have the reader wait for ever or read without
// end: such a file is refused at once. The file is opened without blocking
// and what was opened is looked at, so even the open never waits.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

// An open descriptor of a regular file (reads block as usual), closed by
// the destructor.
class RegularFile {
public:
    // Fails with the system's error, or EINVAL for a file that is not regular.
    static Result<RegularFile> open(const std::filesystem::path& file);

    int descriptor() const { return m_fd.get(); }
    // The rest of the file, at most limit bytes (EFBIG beyond).
    Result<std::string> readAll(std::size_t limit);
    // Up to count bytes of the rest of the file (fewer at its end).
    Result<std::string> readFirst(std::size_t count);

private:
    explicit RegularFile(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};

// A regular file read as a stream, for readers that take a file piece by
// piece. It is opened as RegularFile::open does: a FIFO, a folder or a
// device leaves the stream failed at once, never waiting.
class RegularFileStream : public std::istream {
public:
    explicit RegularFileStream(const std::filesystem::path& file);

    // The file's size when it was opened (0 when it did not open).
    std::uintmax_t size() const { return m_size; }

private:
    class Buffer : public std::streambuf {
    public:
        int fd = -1;

    protected:
        int_type underflow() override;

    private:
        char m_chunk[65536];
    };

    std::optional<RegularFile> m_file;
    Buffer m_buffer;
    std::uintmax_t m_size = 0;
};

// The whole content of a regular file of at most limit bytes.
Result<std::string> readRegularFile(const std::filesystem::path& file, std::size_t limit);

} // namespace platform
