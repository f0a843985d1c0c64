#pragma once
// The worker's serial line: bringing it up (opening the port, or taking over
// the line that a dialling process left open), the modem control lines,
// RTS mirrored into the shared RtsStatus, and hanging up.
//
// The port stays open across hang-ups; the run closes it when it ends. A
// line-up while the worker still holds a port uses that port again instead
// of opening the device a second time (which an exclusive port refuses).
//
// Line down (LineStatus nonzero) -> openLine -> line up (LineStatus 0,
// LineUp posted to PeerWindow) -> hangUp -> line down (256).
#include <cstdint>
#include <memory>

#include "transfer_worker/link/link_status.h"
#include "transfer_worker/link/port_host.h"
#include "transfer_worker/link/serial_line.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::link {

// Status of openLine besides 0 (up), the port codes 70..77 and an
// AbortRequest value.
namespace line_status {
inline constexpr LinkStatus UpWithOtherSettings = 1;
inline constexpr LinkStatus DsrMissing = 2;
} // namespace line_status

struct LineSettings {
    int mode = 0;      // 0 half duplex, any other value full duplex
    int baudIndex = 0; // 0..5: 38400, 19200, 9600, 4800, 1200, 300
    int port = 1;      // 1..4
};

// The baud rate of a baud index; 0 for an index out of range.
int baudRateOf(int baudIndex);

class WorkerLine {
public:
    WorkerLine(SharedState& state, Clock& clock, PortHost& host);

    // Brings the line up. alreadyOpen is the command line's index (0 for the
    // first line): it skips the 1000 ms settling wait. Timer 3 (300 ticks)
    // bounds the wait for DSR.
    LinkStatus openLine(const LineSettings& settings, int alreadyOpen);
    // openLine mapped to a run result: 1 -> 41, 2 -> 35, 4096 -> 36.
    int openLineForRun(const LineSettings& settings, int alreadyOpen);
    // Waits 100 ms, drops DTR and marks the line down. The port stays open.
    void hangUp();
    // Closes the port (the line must be down).
    void closePort();

    void raiseDtr();
    void dropDtr();
    // RTS together with the shared RtsStatus; the bytes written before are
    // sent before RTS drops.
    void raiseRts();
    void dropRts();

    // The modem status (modem_status bits); 0 without a port.
    std::uint32_t modemStatus();
    bool dsrOn() { return (modemStatus() & modem_status::Dsr) != 0; }
    bool ctsOn() { return (modemStatus() & modem_status::Cts) != 0; }
    bool carrierOn() { return (modemStatus() & modem_status::Carrier) != 0; }

    bool portOpen() const { return m_port != nullptr; }
    bool halfDuplex() const { return m_halfDuplex; }
    // The open port; nullptr when none is held.
    SerialLine* port() { return m_port.get(); }

    SharedState& state() { return m_state; }
    Clock& clock() { return m_clock; }

private:
    LinkStatus acquirePort(const LineSettings& settings);
    int openPort(const LineSettings& settings);
    int takeOverLine();
    LinkStatus waitForDsr();
    void postToPeer(std::uint32_t message);

    SharedState& m_state;
    Clock& m_clock;
    PortHost& m_host;
    std::unique_ptr<SerialLine> m_port;
    LineSettings m_settings;
    bool m_halfDuplex = false;
    bool m_hungUp = false; // DTR dropped by a hang-up and not raised since
};

} // namespace transfer_worker::link
