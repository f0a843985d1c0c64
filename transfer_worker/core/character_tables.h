#pragma once
// The built-in character tables of text fields: PC character to register
// character and back. They are part of the register's definition and not
// loaded from the table files.
#include <array>
#include <cstdint>

namespace transfer_worker {

extern const std::array<std::uint8_t, 256> ToRegisterTable;
extern const std::array<std::uint8_t, 256> ToTextTable;

} // namespace transfer_worker
