/*
 * Appends one "<event> <detail>" line per write to the file opened at construction, and flushes it
 * at once.
 */
#include "outside/regsim/transcript.h"

namespace regsim {

Transcript::Transcript(const std::string& path) : m_path(path)
{
    if (!path.empty())
        m_file = std::fopen(path.c_str(), "w");
}

Transcript::~Transcript()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void Transcript::write(std::string_view event, std::string_view detail)
{
    // No path given, or the open failed: each write is silently dropped.
    if (m_file == nullptr)
        return;
    std::string line(event);
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

} // namespace regsim
