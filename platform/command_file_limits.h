#pragma once
// Limits of the command file that its writers and its reader share.
#include <cstddef>

namespace platform {

// The longest line (without its line end) the transfer worker accepts; a
// longer one fails the whole transfer, so no writer may build one.
inline constexpr std::size_t MaxCommandLineLength = 248;

} // namespace platform
