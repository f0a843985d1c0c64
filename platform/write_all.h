#pragma once
// Writing every byte through a descriptor, however many calls the system
// takes for it (a pipe, a terminal or a full disk may take part of a write).
#include <cstddef>
#include <string_view>

namespace platform {

// false with errno set when a write fails; a write that takes nothing
// counts as a failure (EIO), so a stuck descriptor never loops for ever.
bool writeAll(int fd, const void* data, std::size_t size);

inline bool writeAll(int fd, std::string_view bytes) { return writeAll(fd, bytes.data(), bytes.size()); }

} // namespace platform
