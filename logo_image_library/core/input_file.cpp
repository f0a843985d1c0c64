/*
 * Implements the byte sources the readers pull from. MemorySource slices a span in place;
 * FileSource reads a regular file with pread at explicit offsets into one buffer that each call
 * reuses; ByteCursor refills from either in 64 KiB chunks. findInputFile chooses which file gets
 * opened.
 */
#include "core/input_file.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/dos_path.h"
#include "platform/interrupt_retry.h"
#include "platform/regular_file.h"

namespace logo_image_library {
namespace {

constexpr std::size_t CursorChunk = 64 * 1024;

} // namespace

std::span<const std::uint8_t> MemorySource::read(std::uint64_t offset, std::size_t length)
{
    // The offset is checked in 64 bits before the cast to size_t, so an offset past the span gives
    // an empty span rather than a truncated start.
    if (offset >= m_bytes.size())
        return {};
    auto start = static_cast<std::size_t>(offset);
    return m_bytes.subspan(start, std::min(length, m_bytes.size() - start));
}

std::optional<FileSource> FileSource::open(const std::filesystem::path& file)
{
    auto opened = platform::RegularFile::open(file);
    struct stat info {};
    // fstat supplies the size that bounds every later read.
    if (!opened || ::fstat(opened->descriptor(), &info) != 0)
        return std::nullopt;
    return FileSource(std::move(*opened), static_cast<std::uint64_t>(info.st_size));
}

std::span<const std::uint8_t> FileSource::read(std::uint64_t offset, std::size_t length)
{
    // The size at opening bounds the buffer; a file that shrinks meanwhile
    // just reads short.
    if (offset >= m_size)
        return {};
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_size - offset));
    // Each call reuses this one buffer, which is why a returned span is valid only until the next
    // call.
    m_buffer.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = platform::retryOnInterrupt([&] {
            return ::pread(m_file.descriptor(), m_buffer.data() + done, length - done,
                           static_cast<off_t>(offset + done));
        });
        // A count of 0 (end of file) or below ends the loop; the span then holds only the bytes
        // already read.
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return std::span<const std::uint8_t>(m_buffer.data(), done);
}

bool ByteCursor::refill()
{
    m_chunk = m_source.read(m_offset, CursorChunk);
    // The offset advances only by what was actually read, so a short chunk resumes right after
    // itself; an empty chunk ends the cursor.
    m_offset += m_chunk.size();
    m_index = 0;
    return !m_chunk.empty();
}

std::filesystem::path findInputFile(const std::filesystem::path& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    // Errors go into error instead of throwing; a path whose existence cannot be checked falls
    // through to the case-insensitive search.
    if (std::filesystem::exists(path, error))
        return path;
    return platform::dos_path::findExisting(path).value_or(path);
}

} // namespace logo_image_library
