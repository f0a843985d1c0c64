/*
 * Opens a path only when it is a regular file, then reads it either as a string with a size limit
 * or through an istream whose buffer reads 64 KiB at a time. Both readRegularFile and
 * RegularFileStream go through RegularFile::open, so the non-blocking open and the fstat check
 * guard every entry. Errors come back as Result values, except in the stream, which sets its fail
 * or bad state instead.
 */
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/interrupt_retry.h"

namespace platform {

Result<RegularFile> RegularFile::open(const std::filesystem::path& file)
{
    // O_NONBLOCK lets the open of a FIFO with no writer return at once instead of waiting.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return systemError("cannot open " + file.string());
    struct stat status {};
    // The descriptor, not the path, is examined, so the file that is checked is the one that will
    // be read.
    if (::fstat(fd.get(), &status) != 0)
        return systemError("cannot examine " + file.string());
    if (!S_ISREG(status.st_mode))
        return systemError(file.string() + " is not a regular file", EINVAL);
    // A regular file never blocks; clearing the flag keeps reads ordinary.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return RegularFile(std::move(fd));
}

Result<std::string> RegularFile::readFirst(std::size_t count)
{
    std::string content;
    char chunk[65536];
    // Reads until count bytes have arrived or the file ends; a count of 100000 takes 65536 bytes,
    // then 34464.
    while (content.size() < count) {
        const ssize_t got =
            retryOnInterrupt([&] { return ::read(m_fd.get(), chunk, std::min(sizeof chunk, count - content.size())); });
        if (got < 0)
            return systemError("cannot read");
        if (got == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

Result<std::string> RegularFile::readAll(std::size_t limit)
{
    // One byte beyond the limit tells a file that is too large; no file can
    // exceed the largest limit, which has no byte beyond it.
    if (limit == std::numeric_limits<std::size_t>::max())
        return readFirst(limit);
    // With limit 10, up to 11 bytes are read; if an eleventh byte arrives, the file is too large.
    auto content = readFirst(limit + 1);
    if (content && content->size() > limit)
        return systemError("the file is too large", EFBIG);
    return content;
}

RegularFileStream::RegularFileStream(const std::filesystem::path& file) : std::istream(nullptr)
{
    init(&m_buffer);
    auto opened = RegularFile::open(file);
    struct stat status {};
    // Failing to open or to fstat leaves the stream failed, with size 0 and no descriptor.
    if (!opened || ::fstat(opened->descriptor(), &status) != 0) {
        setstate(std::ios::failbit);
        return;
    }
    m_file.emplace(std::move(*opened));
    m_buffer.fd = m_file->descriptor();
    m_size = static_cast<std::uintmax_t>(status.st_size);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const ssize_t got = retryOnInterrupt([&] { return ::read(fd, m_chunk, sizeof m_chunk); });
    // The stream turns what its buffer throws into its bad state.
    if (got < 0)
        throw std::system_error(errno, std::generic_category(), "cannot read");
    if (got == 0)
        return traits_type::eof();
    setg(m_chunk, m_chunk, m_chunk + got);
    return traits_type::to_int_type(*gptr());
}

Result<std::string> readRegularFile(const std::filesystem::path& file, std::size_t limit)
{
    auto opened = RegularFile::open(file);
    if (!opened)
        return opened.error();
    return opened->readAll(limit);
}

} // namespace platform
