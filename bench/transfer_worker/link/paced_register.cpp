/*
 * Plays a register on the master side of a pseudo-terminal at a fixed byte rate, for a worker that
 * opens the slave side as its serial line. The constructor opens and unlocks the terminal, raises
 * DSR, CTS and carrier on the simulated lines, and starts a thread that runs run(). run() polls
 * the master, gives each read byte the time it would finish crossing the line, and passes it to
 * byteArrived(), which collects STX…CR frames and treats ENQ and EOT. answer() waits out one more
 * byte time before writing ACK or NAK back.
 */
#include "paced_register.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/serial_port.h"
#include "transfer_worker/link/link_frame.h"

namespace control = transfer_worker::link::control;

// E.g. 3,840 bytes a second gives 1e9 / 3840 = 260,416 ns a byte, truncated.
PacedRegister::PacedRegister(double bytesPerSecond)
    : m_byteTime(std::chrono::nanoseconds(static_cast<long>(1e9 / bytesPerSecond)))
{
    m_master = platform::UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY));
    // On any failure the constructor returns without a thread, so no byte is ever read.
    if (!m_master || ::grantpt(m_master.get()) != 0 || ::unlockpt(m_master.get()) != 0)
        return;
    m_slave = ::ptsname(m_master.get());
    auto lines = platform::VirtualLines::create(m_slave);
    if (!lines)
        return;
    m_lines.emplace(std::move(*lines));
    m_lines->setSimulatorLines(platform::modem::Dsr | platform::modem::Cts | platform::modem::Carrier, true);
    m_thread = std::thread([this] { run(); });
}

PacedRegister::~PacedRegister()
{
    // The thread sees the flag within one 5 ms poll timeout.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PacedRegister::run()
{
    // When the line is next free in the direction worker -> register.
    Clock::time_point lineFree = Clock::now();
    unsigned char buffer[4096];
    while (!m_stop) {
        pollfd entry {m_master.get(), POLLIN, 0};
        if (::poll(&entry, 1, 5) <= 0 || (entry.revents & POLLIN) == 0)
            continue;
        const ssize_t count = ::read(m_master.get(), buffer, sizeof buffer);
        if (count <= 0)
            continue;
        const Clock::time_point readAt = Clock::now();
        for (ssize_t i = 0; i < count; ++i) {
            // A byte ends one byte time after the later of its read and the previous byte's end;
            // three bytes read together at t end at t+260 µs, t+521 µs and t+781 µs.
            lineFree = std::max(lineFree, readAt) + m_byteTime;
            ++m_bytesIn;
            byteArrived(buffer[i], lineFree);
        }
    }
}

void PacedRegister::byteArrived(unsigned char byte, Clock::time_point arrival)
{
    if (m_inFrame) {
        m_frame.push_back(static_cast<char>(byte));
        // The frame ends at CR; the frame's own check picks ACK or NAK.
        if (byte != control::Cr)
            return;
        m_inFrame = false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_frame.data());
        const transfer_worker::link::ReceivedFrame frame {{bytes, m_frame.size()}, false};
        ++m_frames;
        answer(frame.valid() ? control::Ack : control::Nak, arrival);
        return;
    }
    if (byte == control::Stx) {
        m_inFrame = true;
        m_frame.assign(1, static_cast<char>(byte));
    } else if (byte == control::Enq) {
        answer(control::Ack, arrival);
    } else if (byte == control::Eot) {
        ++m_eots;
    }
}

// The answer starts once the byte before it has arrived and reaches the
// worker one byte time later.
void PacedRegister::answer(unsigned char byte, Clock::time_point after)
{
    // Sleeping on the reading thread holds back the handling of later bytes until the answer is
    // written.
    std::this_thread::sleep_until(after + m_byteTime);
    if (::write(m_master.get(), &byte, 1) == 1)
        ++m_bytesOut;
}
