#include "outside/regsim/register_port.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <thread>

#include "platform/serial_port.h"

namespace regsim {
namespace {

namespace modem = platform::modem;
using std::chrono::milliseconds;

constexpr std::size_t MaxCommandLength = 256;

std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

Pacer::Pacer(int baud)
{
    if (baud > 0)
        m_byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
}

Pacer::Clock::time_point Pacer::schedule(Clock::time_point ready)
{
    if (!paced())
        return Clock::time_point::min();
    m_lineFree = std::max(m_lineFree, ready) + m_byteTime;
    return m_lineFree;
}

RegisterPort::RegisterPort(SimulatorLine& line, Transcript& transcript, const Options& options,
                           const std::atomic<bool>& stop)
    : m_line(line), m_transcript(transcript), m_options(options), m_stop(stop), m_inPace(options.baud),
      m_outPace(options.baud)
{
    m_line.setLines(modem::Dsr | modem::Cts | modem::Carrier, false);
}

void RegisterPort::check() const
{
    if (m_stop.load())
        throw Stopping {};
    if (!m_up)
        throw LineDropped {};
}

void RegisterPort::service(int milliseconds)
{
    if (m_stop.load())
        throw Stopping {};
    std::array<unsigned char, 512> buffer {};
    const std::size_t count = m_line.read(buffer, milliseconds);
    const auto readAt = Clock::now();
    const std::span<const unsigned char> bytes(buffer.data(), count);
    const std::uint32_t user = m_line.userLines();
    if (m_dtr && (user & modem::Dtr) == 0) {
        // A user drains its output before it drops DTR, so everything it
        // sent is here by now and goes first: a hang-up command shows
        // before the hang-up.
        take(bytes, readAt);
        takePending();
        followUserLines(user);
        return;
    }
    followUserLines(user);
    take(bytes, readAt);
}

void RegisterPort::take(std::span<const unsigned char> bytes, Clock::time_point readAt)
{
    const bool commandMode = m_options.modem && !m_online;
    for (unsigned char byte : bytes) {
        if (commandMode) {
            m_command.push_back(static_cast<char>(byte));
            serveModemCommands();
        } else {
            m_input.push_back({byte, m_inPace.schedule(readAt)});
        }
    }
}

void RegisterPort::takePending()
{
    // Bounded: a user that goes on sending cannot hold the lines unserviced.
    constexpr int MaxReads = 64;
    std::array<unsigned char, 512> buffer {};
    for (int reads = 0; reads < MaxReads; ++reads) {
        const std::size_t count = m_line.read(buffer, 0);
        if (count == 0)
            return;
        take(std::span<const unsigned char>(buffer.data(), count), Clock::now());
    }
}

void RegisterPort::followUserLines(std::uint32_t user)
{
    const bool dtr = (user & modem::Dtr) != 0;
    const bool rts = (user & modem::Rts) != 0;
    const bool allowsFullDuplex = !m_options.modem && m_options.calls == 0;
    if (dtr != m_dtr) {
        m_dtr = dtr;
        // A user in half duplex holds RTS only while it sends, never across
        // a line-up: RTS already on means full duplex (a hang-up drops DTR
        // and leaves RTS as it was).
        if (!allowsFullDuplex)
            m_duplex = Duplex::Half;
        else
            m_duplex = dtr && rts ? Duplex::Full : Duplex::Unknown;
        if (dtr) {
            m_dtrSince = Clock::now();
        } else {
            m_up = false;
            m_dropped = false;
            m_carrierDropped = false;
            m_holdCarrier = false;
            if (m_online)
                m_transcript.write("modem", "hangup");
            m_online = false;
        }
        m_transcript.write("dtr", dtr ? "on" : "off");
    }
    if (rts != m_rts) {
        m_rts = rts;
        // RTS found on before the window has been judged was raised right
        // after DSR, however late the look: a busy machine that left the
        // simulator unscheduled must not make a full-duplex user half duplex.
        if (rts && m_dtr && m_duplex == Duplex::Unknown)
            m_duplex = Duplex::Full;
    }
    // A half-duplex user waits for the carrier to drop before it raises RTS
    // to send, so RTS still off once the window has passed tells it.
    if (m_dtr && !m_rts && m_duplex == Duplex::Unknown && Clock::now() - m_dtrSince >= FullDuplexWindow)
        m_duplex = Duplex::Half;
    updateCarrier();
}

void RegisterPort::updateCarrier()
{
    const bool dsr = m_dtr && (m_options.modem || !m_dropped);
    // Until the user has shown its duplex the carrier is on as for full
    // duplex: it then comes with DSR, before the user can see DSR and take
    // the line as up.
    const bool carrier = m_options.modem ? m_online
                                         : m_holdCarrier || (m_dtr && m_duplex != Duplex::Half && !m_dropped &&
                                                             !m_carrierDropped);
    std::uint32_t on = 0;
    if (dsr)
        on |= modem::Dsr;
    if (m_rts)
        on |= modem::Cts;
    if (carrier)
        on |= modem::Carrier;
    // Each change in one store: a user never sees DSR on and the carrier
    // still off in between.
    m_line.setLines(on, true);
    m_line.setLines((modem::Dsr | modem::Cts | modem::Carrier) & ~on, false);
}

void RegisterPort::serveModemCommands()
{
    const char last = m_command.back();
    if (last == '\n') {
        m_command.pop_back();
        return;
    }
    if (last != '\r') {
        if (m_command.size() > MaxCommandLength)
            m_command.clear();
        return;
    }
    m_command.pop_back();
    const std::string command = trimmed(m_command);
    m_command.clear();
    modemCommand(command);
}

void RegisterPort::modemCommand(const std::string& command)
{
    const std::string upper = upperCase(command);
    if (upper.rfind("AT", 0) != 0)
        return;
    m_transcript.write("modem", command);
    if (upper.rfind("ATD", 0) != 0) {
        reply("\r\nOK\r\n");
        return;
    }
    reply("\r\n" + m_options.dialReply + "\r\n");
    if (upperCase(m_options.dialReply).rfind("CONNECT", 0) == 0) {
        m_online = true;
        m_transcript.write("modem", "online");
        updateCarrier();
    }
}

void RegisterPort::reply(std::string_view text)
{
    std::span<const unsigned char> rest(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    for (int tries = 0; !rest.empty() && tries < 1000; ++tries)
        rest = rest.subspan(m_line.write(rest, 2));
}

void RegisterPort::waitForLineUp()
{
    for (;;) {
        service(2);
        if (m_dtr && !m_dropped && !m_carrierDropped && (!m_options.modem || m_online))
            break;
    }
    m_up = true;
    m_input.clear();
    m_transcript.write("line", "up");
}

std::optional<unsigned char> RegisterPort::readByte(std::optional<milliseconds> limit)
{
    const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    for (;;) {
        check();
        const auto now = Clock::now();
        if (!m_input.empty() && now >= m_input.front().arrival) {
            const unsigned char byte = m_input.front().byte;
            m_input.pop_front();
            return byte;
        }
        if (m_input.empty() && now >= deadline)
            return std::nullopt;
        const auto until = m_input.empty() ? deadline : m_input.front().arrival;
        const auto rest = std::chrono::duration_cast<milliseconds>(until - now).count();
        if (rest >= 1)
            service(static_cast<int>(std::min<long long>(rest, 2)));
        else if (m_input.empty())
            service(0);
        else
            std::this_thread::sleep_until(until);
    }
}

void RegisterPort::write(std::string_view bytes)
{
    // All of bytes is ready now; each byte reaches the user once it has
    // crossed the line.
    const auto ready = Clock::now();
    auto due = m_outPace.schedule(ready);
    std::size_t next = 0;
    while (next < bytes.size()) {
        check();
        const auto now = Clock::now();
        if (now < due) {
            std::this_thread::sleep_until(std::min(due, now + milliseconds(2)));
            service(0);
            continue;
        }
        // Without pacing the whole rest goes at once; with it, one byte at a time.
        const std::size_t size = m_outPace.paced() ? 1 : bytes.size() - next;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + next;
        const std::size_t written = m_line.write(std::span(data, size), 2);
        next += written;
        if (written == 0)
            service(0);
        else if (next < bytes.size())
            due = m_outPace.schedule(ready);
    }
}

void RegisterPort::pause(milliseconds time)
{
    const auto until = Clock::now() + time;
    while (Clock::now() < until) {
        check();
        const auto rest = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
        service(static_cast<int>(std::clamp<long long>(rest, 0, 2)));
    }
}

void RegisterPort::waitForRts(bool on)
{
    for (;;) {
        check();
        if (m_rts == on)
            return;
        service(1);
    }
}

void RegisterPort::holdCarrier(bool on)
{
    m_holdCarrier = on;
    updateCarrier();
}

void RegisterPort::dropLine()
{
    m_up = false;
    if (m_options.modem) {
        m_online = false;
        reply("\r\nNO CARRIER\r\n");
    } else {
        m_dropped = true;
    }
    m_transcript.write("line", "dropped");
    updateCarrier();
}

void RegisterPort::dropCarrier()
{
    m_up = false;
    m_carrierDropped = true;
    m_transcript.write("carrier", "dropped");
    updateCarrier();
}

} // namespace regsim
