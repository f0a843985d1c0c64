#pragma once
// The link status word of the line protocol and its mapping to run results.
//
// Small values are the protocol's own answers; 0x0400 and 0x0500 are the
// writer's modem-line time-outs; any other value is a LineStatus or
// AbortRequest value passed on as it is. The status is kept in 32 bits, so a
// LineStatus that the controlling side wrote never loses bits on its way
// and never reads as success.
#include <cstdint>

namespace transfer_worker::link {

using LinkStatus = std::uint32_t;

namespace link_status {
inline constexpr LinkStatus Done = 0;     // a frame, or success
inline constexpr LinkStatus Eot = 1;      // EOT received
inline constexpr LinkStatus Enq = 2;      // ENQ received (reader); no answer (callers)
inline constexpr LinkStatus NoAnswer = 2;
inline constexpr LinkStatus Ack = 3;
inline constexpr LinkStatus Nak = 4;      // NAK; a bad frame in the call-frame read
inline constexpr LinkStatus TimeOut = 5;
inline constexpr LinkStatus CallStopped = 6;     // call-frame wait or read: stop request
inline constexpr LinkStatus CallTimedOut = 7;    // call-frame read: the frame did not end in time
inline constexpr LinkStatus CarrierStayed = 0x0400;
inline constexpr LinkStatus CtsMissing = 0x0500;
// Any failed write to the port, whatever the system's error number (which
// could otherwise read as EOT or "no answer").
inline constexpr LinkStatus WriteFailed = 0xF000;
} // namespace link_status

// The run result of a link status.
int mapLinkError(LinkStatus status);

} // namespace transfer_worker::link
