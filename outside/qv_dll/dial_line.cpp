#include "outside/qv_dll/dial_line.h"

#include <array>
#include <chrono>
#include <span>
#include <termios.h>

#include "platform/debug_log.h"
#include "transfer_worker/core/command_file.h"
#include "transfer_worker/link/worker_line.h"

namespace qv_dll {
namespace {

// How long a modem command may wait for room on the line.
constexpr auto SendLimit = std::chrono::seconds(3);

} // namespace

std::int32_t DialLine::open(std::string_view path, const std::filesystem::path& currentFolder)
{
    close();
    auto file = transfer_worker::resolveCommandFilePath(path, currentFolder);
    if (!file)
        return open_result::FileMissing;
    auto header = transfer_worker::readCommandFileHeader(*file);
    if (!header)
        return header.error().code == open_result::FileMissing ? open_result::FileMissing : open_result::Malformed;
    const int baudRate = transfer_worker::link::baudRateOf(header->baudIndex);
    if (header->port < 1 || header->port > 4 || baudRate == 0)
        return open_result::OutOfRange;
    auto port = platform::SerialPort::open(platform::serialDevicePath(header->port));
    if (!port)
        return open_result::NotOpened;
    // A device that refuses line settings (not a terminal) still carries bytes.
    if (port->settable())
        platform::traceFailure(port->configure(baudRate), "dial line settings not applied");
    if (!port->setModemLines(platform::modem::Dtr, true))
        return open_result::NotOpened;
    // Replies left over from an earlier call must not answer this one.
    ::tcflush(port->descriptor(), TCIFLUSH);
    m_port.emplace(std::move(*port));
    m_replies.reset();
    return 0;
}

std::int32_t DialLine::send(std::string_view text)
{
    if (!m_port)
        return 1;
    std::span<const unsigned char> rest(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const auto deadline = std::chrono::steady_clock::now() + SendLimit;
    while (!rest.empty()) {
        auto written = m_port->write(rest);
        if (!written)
            return 1;
        rest = rest.subspan(*written);
        if (rest.empty())
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return 1;
        m_port->waitWritable(5);
    }
    return 0;
}

std::int32_t DialLine::checkConnect()
{
    if (!m_port)
        return connect_result::LineFailed;
    std::array<unsigned char, 256> buffer {};
    while (m_replies.verdict() == connect_result::Waiting) {
        auto got = m_port->read(buffer);
        if (!got)
            return connect_result::LineFailed;
        if (*got == 0)
            break;
        m_replies.feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), *got));
    }
    return m_replies.verdict();
}

void DialLine::close()
{
    if (!m_port)
        return;
    // The modem hangs up as DTR drops: a hang-up command still queued in the
    // port would never reach it.
    platform::traceFailure(m_port->drain(), "dial line output not drained before DTR drops");
    // A pseudo-terminal's virtual lines outlive the descriptor: drop them
    // here, or the modem would go on seeing DTR.
    platform::traceFailure(m_port->setModemLines(platform::modem::Dtr | platform::modem::Rts, false),
                           "dial line DTR and RTS not lowered");
    m_port->close();
    m_port.reset();
}

} // namespace qv_dll
