#pragma once
// The message that closes the worker's window and ends the program, as a
// window's close would; the communication library posts it when it ends.
// It lives with the line both sides share, so the library needs nothing of
// the worker's window program.
#include <cstdint>

namespace transfer_worker::link {

inline constexpr std::uint32_t CloseMessage = 0x0010;

} // namespace transfer_worker::link
