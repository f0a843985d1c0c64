#pragma once
// Builds small BMP files for the tests: headers field by field, a palette,
// and rows given as bytes (padding added here).
#include <cstdint>
#include <string>
#include <vector>

namespace composer::testing {

struct BmpFixture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 1;
    std::vector<std::uint32_t> palette;          // 0x00RRGGBB, written blue, green, red, 0
    std::vector<std::vector<std::uint8_t>> rows; // in file order (bottom row first), without padding
};

inline void put16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

inline void put32(std::string& out, std::uint32_t v)
{
    for (int s = 0; s < 32; s += 8)
        out.push_back(char((v >> s) & 0xFF));
}

inline std::string bmpBytes(const BmpFixture& f)
{
    std::string out = "BM";
    put32(out, 0);      // file size: not read
    put32(out, 0);      // reserved
    put32(out, 0x1234); // data offset: not read
    put32(out, 40);
    put32(out, std::uint32_t(f.width));
    put32(out, std::uint32_t(f.height));
    put16(out, 1);
    put16(out, f.bitsPerPixel);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (std::uint32_t entry : f.palette) {
        out.push_back(char(entry & 0xFF));
        out.push_back(char((entry >> 8) & 0xFF));
        out.push_back(char((entry >> 16) & 0xFF));
        out.push_back(0);
    }
    for (const auto& row : f.rows) {
        out.append(row.begin(), row.end());
        out.append((4 - row.size() % 4) % 4, '\0');
    }
    return out;
}

inline std::vector<std::uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace composer::testing
