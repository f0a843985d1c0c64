#pragma once
// Small BMP and PCX files for tests, fuzz seeds and benchmarks: a BMP field
// by field with its palette and rows given as bytes, or a black-and-white
// picture as a 1-bit BMP or PCX with knobs for the header fields the readers
// look at.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace ecr_testing {

using Bytes = std::vector<std::uint8_t>;

inline void putU16(Bytes& out, std::size_t offset, unsigned value)
{
    platform::storeLe16(out.data() + offset, static_cast<std::uint16_t>(value & 0xFFFF));
}

inline void putU32(Bytes& out, std::size_t offset, std::uint32_t value)
{
    putU16(out, offset, value & 0xFFFF);
    putU16(out, offset + 2, value >> 16);
}

// A BMP as its fields are written.
struct BmpFields {
    std::string magic = "BM";
    std::optional<std::uint32_t> fileSize{};   // absent: the number of bytes written
    std::optional<std::uint32_t> dataOffset{}; // absent: where the rows begin
    std::uint32_t infoHeaderSize = 40;         // 40 or more; bytes beyond the 40 written are zeros
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 1;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette{};      // 0x00RRGGBB, written blue, green, red, 0
    std::uint32_t gap = 0;                     // zero bytes between the palette and the rows
    std::vector<Bytes> rows{};                 // in file order, without padding (added here)
    std::size_t minimumSize = 0;               // zeros appended up to this size
};

inline Bytes bmpBytes(const BmpFields& f)
{
    const std::size_t paletteOffset = 14 + std::size_t(std::max<std::uint32_t>(f.infoHeaderSize, 40));
    const std::size_t rowsOffset = paletteOffset + 4 * f.palette.size() + f.gap;
    Bytes out(rowsOffset, 0);
    out[0] = std::uint8_t(f.magic[0]);
    out[1] = std::uint8_t(f.magic[1]);
    putU32(out, 10, f.dataOffset.value_or(std::uint32_t(rowsOffset)));
    putU32(out, 14, f.infoHeaderSize);
    putU32(out, 18, std::uint32_t(f.width));
    putU32(out, 22, std::uint32_t(f.height));
    putU16(out, 26, 1); // planes
    putU16(out, 28, f.bitsPerPixel);
    putU32(out, 30, f.compression);
    for (std::size_t i = 0; i < f.palette.size(); ++i) {
        const std::uint32_t entry = f.palette[i];
        out[paletteOffset + 4 * i] = std::uint8_t(entry & 0xFF);
        out[paletteOffset + 4 * i + 1] = std::uint8_t(entry >> 8 & 0xFF);
        out[paletteOffset + 4 * i + 2] = std::uint8_t(entry >> 16 & 0xFF);
    }
    for (const Bytes& row : f.rows) {
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), (4 - row.size() % 4) % 4, 0);
    }
    putU32(out, 2, f.fileSize.value_or(std::uint32_t(out.size())));
    if (out.size() < f.minimumSize)
        out.resize(f.minimumSize, 0);
    return out;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<bool> black; // row-major, top row first

    Picture(int w, int h, const std::function<bool(int x, int y)>& isBlack = {})
        : width(w), height(h), black(std::size_t(w) * std::size_t(h))
    {
        if (isBlack)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    black[std::size_t(y) * std::size_t(w) + std::size_t(x)] = isBlack(x, y);
    }
    bool at(int x, int y) const { return black[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Picture row y packed into bytes, most significant bit leftmost; a set bit is
// black when setMeansBlack, else white. Padding bits stay clear; dots beyond
// length bytes are left out.
inline Bytes packRow(const Picture& picture, int y, std::size_t length, bool setMeansBlack)
{
    Bytes row(length, 0);
    for (int x = 0; x < picture.width && std::size_t(x) / 8 < length; ++x)
        if (picture.at(x, y) == setMeansBlack)
            row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
    return row;
}

struct BmpOptions {
    std::string magic = "BM";
    bool whiteFirst = true; // palette entry 0 white, entry 1 black; else the other way round
    // Palette entry 1 in place of the above (0x00RRGGBB); the bits stay as whiteFirst sets them.
    std::optional<std::uint32_t> secondEntry{};
    std::uint32_t infoHeaderSize = 40; // extra header bytes are written as zeros
    bool topDown = false;              // negative height, rows top-down
    std::uint16_t bitsPerPixel = 1;
    std::uint32_t compression = 0;
    std::uint32_t extraGap = 0;   // bytes between palette and pixel data
    std::size_t minimumSize = 0;  // zeros appended up to this size
};

inline Bytes makeBmp(const Picture& picture, const BmpOptions& options = {})
{
    const auto stride = static_cast<std::size_t>(platform::bmpRowStride(std::max(picture.width, 0), 1).value_or(0));
    BmpFields fields;
    fields.magic = options.magic;
    fields.infoHeaderSize = options.infoHeaderSize;
    fields.width = picture.width;
    fields.height = options.topDown ? -picture.height : picture.height;
    fields.bitsPerPixel = options.bitsPerPixel;
    fields.compression = options.compression;
    fields.palette = options.whiteFirst ? std::vector<std::uint32_t>{0xFFFFFF, 0} : std::vector<std::uint32_t>{0, 0xFFFFFF};
    if (options.secondEntry)
        fields.palette[1] = *options.secondEntry;
    fields.gap = options.extraGap;
    for (int row = 0; row < picture.height; ++row)
        fields.rows.push_back(packRow(picture, options.topDown ? row : picture.height - 1 - row, stride,
                                      options.whiteFirst));
    fields.minimumSize = options.minimumSize;
    return bmpBytes(fields);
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
    std::uint16_t bytesPerLine = 0; // 0: the smallest even length for the width
    bool runs = true; // false: every byte literal (bytes of C0 or more still need a run of one)
    std::size_t minimumSize = 0; // zeros appended up to this size
};

// Run-length encodes one line the PCX way, runs of at most 63.
inline void encodePcx(const Bytes& line, bool runs, Bytes& out)
{
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (runs && i + run < line.size() && line[i + run] == line[i] && run < 63)
            ++run;
        if (run > 1 || line[i] >= 0xC0)
            out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

inline Bytes makePcx(const Picture& picture, const PcxOptions& options = {})
{
    // A PCX bit of 1 is white.
    const std::size_t bytesPerLine =
        options.bytesPerLine != 0 ? options.bytesPerLine : (std::size_t(picture.width) + 15) / 16 * 2;
    Bytes out(128, 0);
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
    for (int y = 0; y < picture.height; ++y) {
        Bytes row = packRow(picture, y, bytesPerLine, false);
        // Padding dots are white, like the picture's background.
        for (std::size_t x = std::size_t(picture.width); x < bytesPerLine * 8; ++x)
            row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        encodePcx(row, options.runs, out);
        for (int plane = 1; plane < options.planes; ++plane)
            encodePcx(Bytes(bytesPerLine, options.otherPlaneByte), options.runs, out);
    }
    if (out.size() < options.minimumSize)
        out.resize(options.minimumSize, 0);
    return out;
}

} // namespace ecr_testing
