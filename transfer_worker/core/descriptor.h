#pragma once
// The descriptor that travels with a register data file (".FDS" file):
// byte 0 file type (0 = byte mode), byte 1 the file type when byte 0 is 0,
// byte 7 part number, from byte 9 one size per field; FLD_MAX + 9 bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace transfer_worker {

// FLD_MAX when no table says otherwise.
inline constexpr int DefaultFieldCount = 80;

inline constexpr std::size_t descriptorLength(int fieldCount) { return static_cast<std::size_t>(fieldCount) + 9; }

struct Descriptor {
    explicit Descriptor(int fieldCount = DefaultFieldCount) : bytes(descriptorLength(fieldCount), 0), fields(fieldCount) {}

    std::vector<std::uint8_t> bytes;
    int fields;

    void clear() { std::fill(bytes.begin(), bytes.end(), 0); }
    // Byte 0, or byte 1 when byte 0 is 0.
    std::uint16_t fileType() const { return bytes[0] != 0 ? bytes[0] : bytes[1]; }
    bool byteMode() const { return bytes[0] == 0; }
    std::uint8_t partNumber() const { return bytes[7]; }
    std::uint8_t fieldSize(int field) const { return bytes[9 + static_cast<std::size_t>(field)]; }
    std::size_t length() const { return bytes.size(); }
};

} // namespace transfer_worker
