// Build-time generator of the composer's picture library.
//
// Each source is a text drawing: lines beginning with ";" are comments, every
// other line is one row of the picture, "#" a black dot and "." a white one,
// all rows of one width. For "name.txt" it writes into the output folder
// "name.bmp", the library picture (1 bit per pixel, white and black), and
// "name.bmb", its companion: the same dots in a light grey, which the composer
// shows behind a text line while the line is edited so that the text stands
// out.
//
// Usage: material_pictures OUTPUT_FOLDER SOURCE.txt...
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace {

// The composer refuses library pictures larger than this.
constexpr int kLargestSide = 100;

struct Drawing {
    int width = 0;
    std::vector<std::vector<bool>> rows; // top row first; true is a dot
};

struct Colour {
    std::uint8_t red, green, blue;
};

std::optional<Drawing> readDrawing(const std::filesystem::path& source)
{
    std::ifstream in(source);
    if (!in) {
        std::cerr << source.string() << ": cannot be read\n";
        return std::nullopt;
    }
    Drawing drawing;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';')
            continue;
        std::vector<bool> row;
        for (char c : line) {
            if (c != '#' && c != '.') {
                std::cerr << source.string() << ":" << lineNumber << ": only '#' and '.' draw a row\n";
                return std::nullopt;
            }
            row.push_back(c == '#');
        }
        if (drawing.rows.empty())
            drawing.width = static_cast<int>(row.size());
        if (static_cast<int>(row.size()) != drawing.width) {
            std::cerr << source.string() << ":" << lineNumber << ": row width differs from the first row\n";
            return std::nullopt;
        }
        drawing.rows.push_back(std::move(row));
    }
    int height = static_cast<int>(drawing.rows.size());
    if (drawing.width < 1 || height < 1 || drawing.width > kLargestSide || height > kLargestSide) {
        std::cerr << source.string() << ": a library picture has 1 to " << kLargestSide << " dots on each side\n";
        return std::nullopt;
    }
    return drawing;
}

using platform::appendLe16;
using platform::appendLe32;

// A 1-bit BMP: palette entry 0 white, entry 1 the dot colour; rows bottom-up,
// the leftmost dot in the most significant bit.
std::vector<std::uint8_t> oneBitBmp(const Drawing& drawing, Colour dot)
{
    const auto height = static_cast<std::uint32_t>(drawing.rows.size());
    const auto stride = static_cast<std::uint32_t>(*platform::bmpRowStride(drawing.width, 1));
    const std::uint32_t pixelOffset = 14 + 40 + 2 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    appendLe32(out, pixelOffset + stride * height); // file size
    appendLe32(out, 0);                             // two reserved words
    appendLe32(out, pixelOffset);
    appendLe32(out, 40); // information header size
    appendLe32(out, static_cast<std::uint32_t>(drawing.width));
    appendLe32(out, height); // positive: bottom-up
    appendLe16(out, 1);      // planes
    appendLe16(out, 1);      // bits per pixel
    appendLe32(out, 0);      // no compression
    appendLe32(out, stride * height);
    appendLe32(out, 3780); // 96 dots per inch, in dots per metre
    appendLe32(out, 3780);
    appendLe32(out, 2); // colours used
    appendLe32(out, 0); // all important
    for (Colour colour : {Colour{255, 255, 255}, dot}) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
    for (auto row = drawing.rows.rbegin(); row != drawing.rows.rend(); ++row) {
        std::vector<std::uint8_t> bytes(stride, 0);
        for (int x = 0; x < drawing.width; ++x)
            if ((*row)[static_cast<std::size_t>(x)])
                bytes[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << path.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: material_pictures OUTPUT_FOLDER SOURCE.txt...\n";
        return 2;
    }
    const std::filesystem::path outputFolder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outputFolder, error);
    if (error) {
        std::cerr << outputFolder.string() << ": " << error.message() << "\n";
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        auto drawing = readDrawing(source);
        if (!drawing)
            return 1;
        const auto stem = outputFolder / source.stem();
        if (!writeFile(stem.string() + ".bmp", oneBitBmp(*drawing, {0, 0, 0})) ||
            !writeFile(stem.string() + ".bmb", oneBitBmp(*drawing, {192, 192, 192})))
            return 1;
    }
    return 0;
}
