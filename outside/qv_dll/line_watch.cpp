#include "outside/qv_dll/line_watch.h"

namespace qv_dll {

void LineWatch::lineUp(LineSource lines, std::uint32_t bits)
{
    m_lines = std::move(lines);
    m_bits = bits;
    m_armed = static_cast<bool>(m_lines);
    m_offTicks = 0;
}

void LineWatch::stop()
{
    m_armed = false;
    m_lines = nullptr;
}

bool LineWatch::tick(transfer_worker::link::SharedState& state)
{
    if (!m_armed)
        return false;
    if (state.lineStatus() != 0) {
        m_armed = false; // hung up by the worker, or stopped by someone else
        return false;
    }
    if ((m_lines() & m_bits) == m_bits) {
        m_offTicks = 0;
        return false;
    }
    if (++m_offTicks < OffTicks)
        return false;
    m_armed = false;
    // Read again right before the write: a hang-up in between must stay the
    // worker's own.
    if (state.lineStatus() != 0)
        return false;
    state.writeLineStatus(transfer_worker::link::LineDownStatus);
    return true;
}

} // namespace qv_dll
