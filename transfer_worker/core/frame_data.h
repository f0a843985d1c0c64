#pragma once
// What one frame of the register's line protocol carries as its data. The
// register's byte reader acts on its control bytes wherever they come (STX
// starts a frame afresh, CR ends it, EOT, ENQ, ACK and NAK end the read), so
// data holding one never arrives as it was sent; and it refuses a frame of
// fewer than two data bytes.
#include <cstddef>
#include <string_view>

namespace transfer_worker {

namespace control {
inline constexpr unsigned char Stx = 0x02;
inline constexpr unsigned char Eot = 0x04;
inline constexpr unsigned char Enq = 0x05;
inline constexpr unsigned char Ack = 0x06;
inline constexpr unsigned char Cr = 0x0D;
inline constexpr unsigned char Nak = 0x15;
} // namespace control

inline constexpr std::size_t MaxFrameData = 1000;
inline constexpr std::size_t MinFrameData = 2;

// Whether byte reaches the register as data inside a frame.
constexpr bool carriedInFrame(unsigned char byte)
{
    return byte != control::Stx && byte != control::Eot && byte != control::Enq && byte != control::Ack &&
           byte != control::Cr && byte != control::Nak;
}

} // namespace transfer_worker
