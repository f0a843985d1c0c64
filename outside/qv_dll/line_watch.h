#pragma once
// Watches the line of a running transfer from the controlling side and ends
// the worker's waits when the line drops under it.
//
// The worker waits without time limit while the carrier or DSR is off in
// the middle of a write; only a nonzero LineStatus ends such a wait. So once
// the worker has reported the line up, each tick looks at the watched
// modem lines (the carrier on a dialled line, DSR on a direct one, and the
// carrier too on a direct one in full duplex) of the port copy the worker
// handed over; when one has been off for two ticks in a row while
// LineStatus still says "up", LineStatus becomes 256: the line is down, and
// the run ends with its "line down" result.
//
// The watch rests while LineStatus is nonzero (the worker hung up itself)
// until the next line-up.
#include <cstdint>
#include <functional>

#include "transfer_worker/link/shared_state.h"

namespace qv_dll {

class LineWatch {
public:
    // lines gives the port's modem lines (platform::modem bits).
    using LineSource = std::function<std::uint32_t()>;

    // The worker reported the line up; watch bits (platform::modem::Carrier,
    // Dsr or both), each of which must stay on.
    void lineUp(LineSource lines, std::uint32_t bits);
    // The run ended: nothing more to watch.
    void stop();
    // One tick; true when it marked the line down.
    bool tick(transfer_worker::link::SharedState& state);

    bool watching() const { return m_armed; }

private:
    static constexpr int OffTicks = 2;
    LineSource m_lines;
    std::uint32_t m_bits = 0;
    bool m_armed = false;
    int m_offTicks = 0;
};

} // namespace qv_dll
