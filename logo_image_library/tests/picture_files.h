#pragma once
// Small writers of the pictures the library reads, for tests, fuzz seeds and
// benchmarks: a 1-bit BMP and a 1-bit PCX of a black-and-white picture, with
// knobs for the header fields the readers look at.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sarvix::testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<bool> black; // row-major, top row first

    Picture(int w, int h, std::function<bool(int x, int y)> isBlack = {}) : width(w), height(h), black(std::size_t(w) * std::size_t(h))
    {
        if (isBlack)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    black[std::size_t(y) * std::size_t(w) + std::size_t(x)] = isBlack(x, y);
    }
    bool at(int x, int y) const { return black[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline void putU16(std::vector<std::uint8_t>& out, std::size_t offset, unsigned value)
{
    out[offset] = std::uint8_t(value & 0xFF);
    out[offset + 1] = std::uint8_t(value >> 8 & 0xFF);
}

inline void putU32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value)
{
    putU16(out, offset, value & 0xFFFF);
    putU16(out, offset + 2, value >> 16);
}

// Picture row y packed into bytes, most significant bit leftmost; a set bit is
// black when setMeansBlack, else white. Padding bits stay clear.
inline std::vector<std::uint8_t> packRow(const Picture& picture, int y, std::size_t length, bool setMeansBlack)
{
    std::vector<std::uint8_t> row(length, 0);
    for (int x = 0; x < picture.width; ++x)
        if (picture.at(x, y) == setMeansBlack)
            row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
    return row;
}

struct BmpOptions {
    std::string magic = "BM";
    bool whiteFirst = true;             // palette entry 0 white
    std::uint32_t infoHeaderSize = 40;  // extra header bytes are written as zeros
    bool topDown = false;               // negative height, rows top-down
    std::uint16_t bitsPerPixel = 1;
    std::uint32_t extraGap = 0;         // bytes between palette and pixel data
};

inline std::vector<std::uint8_t> makeBmp(const Picture& picture, const BmpOptions& options = {})
{
    const std::size_t stride = (std::size_t(picture.width) + 31) / 32 * 4;
    const std::size_t paletteOffset = 14 + options.infoHeaderSize;
    const std::size_t dataOffset = paletteOffset + 8 + options.extraGap;
    std::vector<std::uint8_t> out(dataOffset + stride * std::size_t(picture.height), 0);
    out[0] = std::uint8_t(options.magic[0]);
    out[1] = std::uint8_t(options.magic[1]);
    putU32(out, 2, std::uint32_t(out.size()));
    putU32(out, 10, std::uint32_t(dataOffset));
    putU32(out, 14, options.infoHeaderSize);
    putU32(out, 18, std::uint32_t(picture.width));
    putU32(out, 22, std::uint32_t(options.topDown ? -picture.height : picture.height));
    putU16(out, 26, 1);
    putU16(out, 28, options.bitsPerPixel);
    const std::uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0}, black[4] = {0, 0, 0, 0};
    std::copy_n(options.whiteFirst ? white : black, 4, out.begin() + std::ptrdiff_t(paletteOffset));
    std::copy_n(options.whiteFirst ? black : white, 4, out.begin() + std::ptrdiff_t(paletteOffset + 4));
    for (int y = 0; y < picture.height; ++y) {
        int fileRow = options.topDown ? y : picture.height - 1 - y;
        auto row = packRow(picture, y, stride, options.whiteFirst);
        std::copy(row.begin(), row.end(), out.begin() + std::ptrdiff_t(dataOffset + std::size_t(fileRow) * stride));
    }
    return out;
}

struct PcxOptions {
    std::uint8_t manufacturer = 10;
    std::uint8_t encoding = 1;
    std::uint8_t bitsPerPixel = 1;
    std::uint8_t planes = 1;
    // Planes after the first are filled with this value (before encoding).
    std::uint8_t otherPlaneByte = 0x00;
    std::uint16_t xMin = 0;
    std::uint16_t yMin = 0;
    bool runs = true; // false: every byte literal (bytes of C0 or more still need a run of one)
};

// Run-length encodes bytes the PCX way, runs of at most 63.
inline void encodePcx(const std::vector<std::uint8_t>& bytes, bool runs, std::vector<std::uint8_t>& out)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t run = 1;
        while (runs && i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 63)
            ++run;
        if (run > 1 || bytes[i] >= 0xC0)
            out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(bytes[i]);
        i += run;
    }
}

inline std::vector<std::uint8_t> makePcx(const Picture& picture, const PcxOptions& options = {})
{
    // A PCX bit of 1 is white.
    const std::size_t bytesPerLine = (std::size_t(picture.width) + 15) / 16 * 2;
    std::vector<std::uint8_t> out(128, 0);
    out[0] = options.manufacturer;
    out[1] = 5;
    out[2] = options.encoding;
    out[3] = options.bitsPerPixel;
    putU16(out, 4, options.xMin);
    putU16(out, 6, options.yMin);
    putU16(out, 8, unsigned(options.xMin + picture.width - 1));
    putU16(out, 10, unsigned(options.yMin + picture.height - 1));
    out[65] = options.planes;
    putU16(out, 66, unsigned(bytesPerLine));
    std::vector<std::uint8_t> data;
    for (int y = 0; y < picture.height; ++y) {
        auto row = packRow(picture, y, bytesPerLine, false);
        // Padding dots are white, like the picture's background.
        for (std::size_t x = std::size_t(picture.width); x < bytesPerLine * 8; ++x)
            row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        data.insert(data.end(), row.begin(), row.end());
        for (int plane = 1; plane < options.planes; ++plane)
            data.insert(data.end(), bytesPerLine, options.otherPlaneByte);
    }
    encodePcx(data, options.runs, out);
    return out;
}

} // namespace sarvix::testing
