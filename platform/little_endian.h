#pragma once
// Little-endian fields of binary files (bitmap headers, message records,
// image files). Readers take data whose length the caller has checked.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

inline std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(readLe16(bytes, offset)) |
           static_cast<std::uint32_t>(readLe16(bytes, offset + 2)) << 16;
}

inline std::int32_t readLeSigned32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readLe32(bytes, offset));
}

// Stores value at at[0] and at[1], low byte first; Byte is char or uint8_t.
template <typename Byte>
void storeLe16(Byte* at, std::uint16_t value)
{
    at[0] = static_cast<Byte>(value & 0xFF);
    at[1] = static_cast<Byte>(value >> 8);
}

// Appends value to out (a std::string or a byte vector), low byte first.
template <typename Bytes>
void appendLe16(Bytes& out, std::uint16_t value)
{
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>(value >> 8));
}

template <typename Bytes>
void appendLe32(Bytes& out, std::uint32_t value)
{
    appendLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    appendLe16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace platform
