#pragma once
// Little-endian fields of a header whose length the caller has checked.
#include <cstddef>
#include <cstdint>
#include <span>

namespace sarvix {

inline std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(readU16(bytes, offset)) |
           static_cast<std::uint32_t>(readU16(bytes, offset + 2)) << 16;
}

inline std::int32_t readI32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readU32(bytes, offset));
}

} // namespace sarvix
