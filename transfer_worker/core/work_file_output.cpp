/*
 * Writes a run's work file as its data comes. The constructor creates the file afresh and private.
 * Any failure in creating, writing or closing sets m_failed, after which write() writes nothing
 * and close() still closes the file but returns false. Only the first failure is reported.
 */
#include "transfer_worker/core/work_file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/write_all.h"

namespace transfer_worker {

WorkFileOutput::WorkFileOutput(const std::filesystem::path& file) : m_file(file)
{
    auto created = platform::createOwnFileAfresh(file, platform::OwnFileAccess::Private);
    if (created) {
        m_fd = std::move(*created);
    } else {
        m_failed = true;
        std::fprintf(stderr, "QV_RS: the work file cannot be created: %s\n", created.error().message.c_str());
    }
}

void WorkFileOutput::fail(const char* what)
{
    if (!m_failed)
        std::fprintf(stderr, "QV_RS: the work file %s cannot be %s: %s\n", m_file.c_str(), what,
                     std::strerror(errno));
    m_failed = true;
}

bool WorkFileOutput::write(std::string_view data)
{
    if (!m_failed && !platform::writeAll(m_fd.get(), data))
        fail("written");
    return !m_failed;
}

bool WorkFileOutput::close()
{
    // A failed close counts as a failed write.
    if (m_fd.valid() && m_fd.reset() != 0)
        fail("written");
    return !m_failed;
}

} // namespace transfer_worker
