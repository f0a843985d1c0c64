#include "transfer_worker/core/work_file_output.h"

#include "platform/atomic_file.h"
#include "platform/write_all.h"

namespace transfer_worker {

WorkFileOutput::WorkFileOutput(const std::filesystem::path& file)
{
    auto created = platform::createOwnFileAfresh(file, platform::OwnFileAccess::Private);
    if (created)
        m_fd = std::move(*created);
    else
        m_failed = true;
}

bool WorkFileOutput::write(std::string_view data)
{
    if (!m_failed && !platform::writeAll(m_fd.get(), data))
        m_failed = true;
    return !m_failed;
}

bool WorkFileOutput::close()
{
    if (m_fd.valid() && m_fd.reset() != 0)
        m_failed = true;
    return !m_failed;
}

} // namespace transfer_worker
