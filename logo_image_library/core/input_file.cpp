#include "core/input_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/dos_path.h"
#include "platform/interrupt_retry.h"

namespace logo_image_library {
namespace {

constexpr std::size_t CursorChunk = 64 * 1024;

} // namespace

std::span<const std::uint8_t> MemorySource::read(std::uint64_t offset, std::size_t length)
{
    if (offset >= m_bytes.size())
        return {};
    auto start = static_cast<std::size_t>(offset);
    return m_bytes.subspan(start, std::min(length, m_bytes.size() - start));
}

std::optional<FileSource> FileSource::open(const std::filesystem::path& file)
{
    // Non-blocking, so that opening a named pipe cannot wait for a writer.
    platform::UniqueFd descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!descriptor)
        return std::nullopt;
    struct stat info {};
    if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileSource(std::move(descriptor), static_cast<std::uint64_t>(info.st_size));
}

std::span<const std::uint8_t> FileSource::read(std::uint64_t offset, std::size_t length)
{
    // The size at opening bounds the buffer; a file that shrinks meanwhile
    // just reads short.
    if (offset >= m_size)
        return {};
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_size - offset));
    m_buffer.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count = platform::retryOnInterrupt([&] {
            return ::pread(m_descriptor.get(), m_buffer.data() + done, length - done,
                           static_cast<off_t>(offset + done));
        });
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return std::span<const std::uint8_t>(m_buffer.data(), done);
}

bool ByteCursor::refill()
{
    m_chunk = m_source.read(m_offset, CursorChunk);
    m_offset += m_chunk.size();
    m_index = 0;
    return !m_chunk.empty();
}

std::filesystem::path findInputFile(const std::filesystem::path& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return path;
    return platform::dos_path::findExisting(path).value_or(path);
}

} // namespace logo_image_library
