#pragma once
// What a Hayes modem answers to a dial command, read line by line.
//
// The modem echoes commands and answers each with a result line ("OK",
// "CONNECT 9600", "NO CARRIER", ...), each ended by CR and/or LF. Only the
// lines that end a dial count; "OK", "RING", echoes and anything else are
// passed over. The first deciding line fixes the verdict.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv_dll {

// ChkConnect's results.
namespace connect_result {
inline constexpr std::int32_t Waiting = -1;
inline constexpr std::int32_t Connected = 0;
inline constexpr std::int32_t NoCarrier = 1;
inline constexpr std::int32_t Busy = 2;
inline constexpr std::int32_t Error = 3;
inline constexpr std::int32_t NoDialtone = 4;
inline constexpr std::int32_t NoAnswer = 5;
inline constexpr std::int32_t LineFailed = 6; // no line open, or reading it failed
} // namespace connect_result

// The verdict of one complete reply line (without its line end): Waiting
// when the line does not end a dial.
std::int32_t verdictOfReplyLine(std::string_view line);

class ModemReplies {
public:
    // Takes bytes as they arrive (lines may be split anywhere) and gives the
    // verdict so far.
    std::int32_t feed(std::string_view bytes);
    std::int32_t verdict() const { return m_verdict; }
    void reset();

private:
    // A line longer than this is noise, not a reply; it is dropped whole.
    static constexpr std::size_t MaxLineLength = 256;
    std::string m_line;
    bool m_overlong = false;
    std::int32_t m_verdict = connect_result::Waiting;
};

} // namespace qv_dll
