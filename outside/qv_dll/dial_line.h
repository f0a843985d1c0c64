#pragma once
// The line the command sender dials a modem on: opened from a command
// file's header (port and baud index), written to with modem commands, read
// for the modem's replies, and later handed to the worker, which runs the
// command file over the connection.
//
// The port gets the register line's settings (7 data bits, odd parity, reads
// that return at once) and DTR on, so the worker can take it over as it is.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "outside/qv_dll/modem_replies.h"
#include "platform/serial_port.h"

namespace qv_dll {

// OpenComm's results besides 0 (the worker's codes for the same causes).
namespace open_result {
inline constexpr std::int32_t Malformed = 1;    // the header cannot be read
inline constexpr std::int32_t FileMissing = 2;  // the command file does not exist
inline constexpr std::int32_t OutOfRange = 70;  // port or baud index out of range
inline constexpr std::int32_t NotOpened = 71;   // the device cannot be opened
} // namespace open_result

class DialLine {
public:
    // Opens the line of the command file at path (relative to
    // currentFolder); a line open before is closed first. 0 or an open_result.
    std::int32_t open(std::string_view path, const std::filesystem::path& currentFolder);
    // Writes all of text, waiting at most a few seconds for room. 0 written,
    // 1 not (or no line open).
    std::int32_t send(std::string_view text);
    // Reads what the modem answered so far: a connect_result.
    std::int32_t checkConnect();
    // Waits until what was sent has left the port, then drops DTR and RTS
    // and closes the port.
    void close();

    bool isOpen() const { return m_port.has_value(); }
    // The open port's descriptor; -1 when none.
    int descriptor() const { return m_port ? m_port->descriptor() : -1; }

private:
    std::optional<platform::SerialPort> m_port;
    ModemReplies m_replies;
};

} // namespace qv_dll
