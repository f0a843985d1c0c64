#include "transfer_worker/link/worker_line.h"

#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link {
namespace {

constexpr std::uint32_t DsrTicks = 300;
constexpr std::uint32_t Timer2Ticks = 300;
constexpr int SettleMilliseconds = 1000;
constexpr int HangUpMilliseconds = 100;
// A modem hangs up only when DTR stays off long enough for it to notice:
// many need 50 ms (their S25 default), some up to a few hundred. Half a
// second serves all of them and costs little; a line-up that already
// waits its 1000 ms settling time needs no more.
constexpr int DtrOffMilliseconds = 500;

} // namespace

int baudRateOf(int baudIndex)
{
    constexpr int rates[] = {38400, 19200, 9600, 4800, 1200, 300};
    return baudIndex >= 0 && baudIndex <= 5 ? rates[baudIndex] : 0;
}

WorkerLine::WorkerLine(SharedState& state, Clock& clock, PortHost& host)
    : m_state(state), m_clock(clock), m_host(host)
{
}

LinkStatus WorkerLine::openLine(const LineSettings& settings, int alreadyOpen)
{
    // AbortRequest is not cleared here: the library clears it when it posts
    // the run, so a stop that arrives before or between two lines counts.
    if (m_state.lineStatus() == 0) {
        const bool same = settings.mode == m_settings.mode && settings.baudIndex == m_settings.baudIndex &&
                          settings.port == m_settings.port;
        return same ? 0 : line_status::UpWithOtherSettings;
    }
    m_settings = settings;
    if (LinkStatus status = acquirePort(settings); status != 0)
        return status;

    m_state.armTimer(3, DsrTicks);
    if (alreadyOpen == 0)
        m_clock.sleep(SettleMilliseconds);
    else if (m_hungUp)
        m_clock.sleep(DtrOffMilliseconds);
    raiseDtr();
    if (LinkStatus status = waitForDsr(); status != 0)
        return status;

    m_state.armTimer(2, Timer2Ticks);
    m_state.writeDuplexMode(static_cast<std::uint32_t>(settings.mode));
    if (settings.mode != 0)
        raiseRts(); // held on for the whole line in full duplex
    m_state.writeLineStatus(0);
    postToPeer(message::LineUp);
    m_halfDuplex = settings.mode == 0;
    return 0;
}

LinkStatus WorkerLine::acquirePort(const LineSettings& settings)
{
    if (m_port)
        return 0;
    const bool takeOver = m_state.readManage().lineOpenFlag != 0;
    return static_cast<LinkStatus>(takeOver ? takeOverLine() : openPort(settings));
}

LinkStatus WorkerLine::waitForDsr()
{
    // Timer 3 gives DSR 30 s; a modem that is switched off is looked at in
    // modest steps rather than spun on.
    while (!dsrOn()) {
        const std::uint16_t abort = m_state.abortRequest();
        if (abort != 0 || !m_state.timerRuns(3)) {
            dropDtr();
            m_state.writeLineStatus(LineDownStatus);
            return abort != 0 ? abort : line_status::DsrMissing;
        }
        m_clock.sleep(Clock::ModemLookMilliseconds);
    }
    return 0;
}

int WorkerLine::openLineForRun(const LineSettings& settings, int alreadyOpen)
{
    const LinkStatus status = openLine(settings, alreadyOpen);
    switch (status) {
    case line_status::UpWithOtherSettings: return result::LineSettingsDiffer;
    case line_status::DsrMissing: return result::DsrMissing;
    case StopRequest: return result::StopRequest;
    default: return static_cast<int>(status);
    }
}

int WorkerLine::openPort(const LineSettings& settings)
{
    if (baudRateOf(settings.baudIndex) == 0 || settings.port < 1 || settings.port > 4)
        return result::PortOutOfRange;
    std::unique_ptr<SerialLine> line = m_host.openDevice(settings.port);
    if (!line)
        return result::PortNotOpened;
    const ManageFields fields = m_state.readManage();
    if (!m_host.processReachable(fields.workerPid))
        return result::OwnProcessNotOpened;
    if (!m_host.processReachable(fields.peerPid))
        return result::PeerProcessNotOpened;
    const auto handle = m_host.passToPeer(*line, fields);
    if (!handle)
        return result::DuplicationFailed;
    m_state.writePeerPortHandle(*handle);
    if (!line->settable())
        return result::PortNotSettable;
    // A device that refuses a setting keeps its own, as a port that cannot
    // do 7 data bits does; the line still comes up.
    line->configure(baudRateOf(settings.baudIndex));
    m_port = std::move(line);
    return 0;
}

int WorkerLine::takeOverLine()
{
    const ManageFields fields = m_state.readManage();
    if (!m_host.processReachable(fields.portOwnerPid))
        return result::OwnProcessNotOpened;
    if (!m_host.processReachable(fields.peerPid))
        return result::PeerProcessNotOpened;
    if (!m_host.processReachable(fields.workerPid))
        return result::WorkerProcessNotOpened;
    std::unique_ptr<SerialLine> line = m_host.takeOver(fields);
    if (!line)
        return result::DuplicationFailed;
    const auto handle = m_host.passToPeer(*line, fields);
    if (!handle)
        return result::DuplicationFailed;
    m_state.writePeerPortHandle(*handle);
    m_port = std::move(line); // its settings stay as the owner made them
    return 0;
}

void WorkerLine::hangUp()
{
    m_clock.sleep(HangUpMilliseconds);
    dropDtr();
    m_hungUp = true;
    m_state.writeLineStatus(LineDownStatus);
}

void WorkerLine::closePort()
{
    m_port.reset();
}

void WorkerLine::raiseDtr()
{
    m_hungUp = false;
    if (m_port)
        m_port->setDtr(true);
}

void WorkerLine::dropDtr()
{
    if (m_port)
        m_port->setDtr(false);
}

void WorkerLine::raiseRts()
{
    if (m_port)
        m_port->setRts(true);
    m_state.writeRtsStatus(1);
}

void WorkerLine::dropRts()
{
    if (m_port) {
        m_port->drain();
        m_port->setRts(false);
    }
    m_state.writeRtsStatus(0);
}

std::uint32_t WorkerLine::modemStatus()
{
    return m_port ? m_port->modemStatus() : 0;
}

void WorkerLine::postToPeer(std::uint32_t message)
{
    m_host.post(m_state.readManage().peerWindow, message);
}

} // namespace transfer_worker::link
