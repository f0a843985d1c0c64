#pragma once
// LinkFrame: STX, one sequence digit "0".."9", the data, two upper-case
// hexadecimal digits of (0 - the sum of the sequence byte and the data
// bytes) mod 256, high nibble first, and CR.
//
// A received frame is valid when it began with STX, was not cut (no failed
// read, no overflow of the receive buffer), is at least 7 bytes long (two
// data bytes or more) and its checksum matches; its data is everything
// between the sequence byte and the checksum.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "transfer_worker/core/frame_data.h"

namespace transfer_worker::link {

namespace control = transfer_worker::control;

inline constexpr std::size_t ReceiveBufferSize = 1005;
// STX, the sequence digit, the shortest data, two checksum digits and CR.
inline constexpr std::size_t MinimumFrameLength = MinFrameData + 5;

// The two checksum characters of a sequence byte and data.
std::string frameChecksum(unsigned char sequenceByte, std::string_view data);

// The whole frame for send sequence n (0..9).
std::string buildFrame(int sequence, std::string_view data);

// A received frame as the byte reader left it in its buffer (length
// including the CR), and whether the read was cut.
struct ReceivedFrame {
    std::span<const unsigned char> bytes;
    bool cut = false;

    bool valid() const;
    // The sequence byte; only for a valid frame.
    unsigned char sequenceByte() const { return bytes[1]; }
    // The data; empty for an invalid frame.
    std::string_view data() const;
};

} // namespace transfer_worker::link
