#pragma once
// Small 1-bit BMP and PCX pictures written in tests.
#include <cstdint>
#include <functional>
#include <vector>

namespace transfer_worker::testing {

using Bytes = std::vector<std::uint8_t>;
// Whether the dot at (x, y), y = 0 the top row, has its bit set.
using DotRule = std::function<bool(int x, int y)>;

inline void put16(Bytes& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

struct BmpSpec {
    int width = 8;
    int height = 8;
    int bitCount = 1;
    std::uint32_t compression = 0;
    std::uint8_t palette1Blue = 0; // entry 1 black when 0
    DotRule dot = [](int, int) { return false; };
};

inline Bytes bmpFile(const BmpSpec& spec)
{
    std::size_t rowBytes = spec.width > 0 ? static_cast<std::size_t>((spec.width - 1) / 32) * 4 + 4 : 4;
    int rows = spec.height > 0 ? spec.height : -spec.height;
    Bytes bytes(62 + rowBytes * static_cast<std::size_t>(rows), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size())); // file size
    put32(bytes, 10, 62);                                       // pixel data offset
    put32(bytes, 14, 40);                                       // information header size
    put32(bytes, 18, static_cast<std::uint32_t>(spec.width));
    put32(bytes, 22, static_cast<std::uint32_t>(spec.height));
    put16(bytes, 26, 1);                                        // planes
    put16(bytes, 28, static_cast<unsigned>(spec.bitCount));
    put32(bytes, 30, spec.compression);
    bytes[54] = bytes[55] = bytes[56] = 0xFF;                   // entry 0 white
    bytes[58] = spec.palette1Blue;                              // entry 1
    bytes[59] = bytes[60] = spec.palette1Blue;
    for (int row = 0; row < rows; ++row) {           // bottom row first
        int y = rows - 1 - row;
        for (int x = 0; x < spec.width; ++x)
            if (spec.dot(x, y))
                bytes[62 + static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    if (bytes.size() < 148)
        bytes.resize(148, 0); // the reader wants 148 bytes of any picture
    return bytes;
}

// A run-length coded 1-bit PCX; bytesPerLine 0 = the smallest even length.
inline Bytes pcxFile(int width, int height, const DotRule& dot, unsigned bytesPerLine = 0, int bitsPerPixel = 1)
{
    if (bytesPerLine == 0)
        bytesPerLine = static_cast<unsigned>((width + 15) / 16 * 2);
    Bytes bytes(128, 0);
    bytes[0] = 10;                // manufacturer
    bytes[1] = 5;                 // version
    bytes[2] = 1;                 // run-length coding
    bytes[3] = static_cast<std::uint8_t>(bitsPerPixel);
    put16(bytes, 4, 0);           // window: x min, y min, x max, y max
    put16(bytes, 6, 0);
    put16(bytes, 8, static_cast<unsigned>(width - 1));
    put16(bytes, 10, static_cast<unsigned>(height - 1));
    bytes[65] = 1;                // planes
    put16(bytes, 66, bytesPerLine);
    for (int y = 0; y < height; ++y) {           // top row first
        Bytes row(bytesPerLine, 0xFF);           // a set bit is white in PCX
        for (int x = 0; x < width; ++x)
            if (dot(x, y))
                row[static_cast<std::size_t>(x / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
        for (std::size_t i = 0; i < row.size();) {
            std::size_t run = 1;
            while (i + run < row.size() && row[i + run] == row[i] && run < 63)
                ++run;
            if (run > 1 || (row[i] & 0xC0) == 0xC0)
                bytes.push_back(static_cast<std::uint8_t>(0xC0 | run));
            bytes.push_back(row[i]);
            i += run;
        }
    }
    if (bytes.size() < 148)
        bytes.resize(148, 0);
    return bytes;
}

} // namespace transfer_worker::testing
