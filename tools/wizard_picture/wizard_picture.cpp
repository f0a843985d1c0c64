// Build-time generator of the command wizard's picture: a cash register on a
// soft blue ground, as a 24-bit BMP of the picture box's size in pixels.
//
// Usage: wizard_picture OUTPUT.bmp
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace {

// The picture box's size in pixels.
constexpr int Width = 334;
constexpr int Height = 217;

struct Colour {
    std::uint8_t red, green, blue;
};

struct Canvas {
    // Dots are row-major, indexed y * Width + x with the top row first. main covers every dot with
    // the ground before the register is drawn.
    std::vector<Colour> dots = std::vector<Colour>(Width * Height);

    void fill(int left, int top, int width, int height, Colour colour)
    {
        // Drawing is clipped to the canvas, so a shape partly outside it is cut rather than
        // written out of range.
        for (int y = top; y < top + height && y < Height; ++y)
            for (int x = left; x < left + width && x < Width; ++x)
                if (x >= 0 && y >= 0)
                    dots[static_cast<std::size_t>(y * Width + x)] = colour;
    }
};

void drawRegister(Canvas& canvas)
{
    const Colour body{70, 80, 96}, display{120, 220, 140}, key{230, 230, 236}, paper{255, 255, 255},
        drawer{50, 56, 66};
    // The receipt is drawn first so the body, whose top is at y 80, covers its lower 10 rows. The
    // receipt then seems to come out of the top.
    canvas.fill(150, 40, 40, 50, paper);     // receipt coming out
    canvas.fill(90, 80, 160, 90, body);      // body
    canvas.fill(105, 92, 130, 22, display);  // display
    // Keys are 16 by 10 on a pitch of 22 across and 14 down. The last column starts at x 215 and
    // the last row at y 150, all inside the body's 90 to 250 by 80 to 170.
    for (int row = 0; row < 3; ++row)        // keys
        for (int column = 0; column < 6; ++column)
            canvas.fill(105 + column * 22, 122 + row * 14, 16, 10, key);
    // The drawer starts at y 170, where the body ends, and is 10 pixels wider on each side.
    canvas.fill(80, 170, 180, 22, drawer);   // cash drawer
    canvas.fill(150, 178, 40, 5, key);       // drawer handle
}

using platform::appendLe16;
using platform::appendLe32;

std::string bmpBytes(const Canvas& canvas)
{
    // A row of 334 pixels at 3 bytes each takes 1002 bytes. rowBytes is that length plus the
    // padding the BMP layout requires.
    const auto rowBytes = static_cast<unsigned>(*platform::bmpRowStride(Width, 24));
    const unsigned imageBytes = rowBytes * Height;
    std::string out = "BM";
    // 54 bytes of file and information header come before the pixels, since a 24-bit picture has
    // no palette.
    appendLe32(out, 54 + imageBytes);
    appendLe32(out, 0);
    appendLe32(out, 54);
    appendLe32(out, 40);
    appendLe32(out, Width);
    appendLe32(out, Height);
    appendLe16(out, 1);
    appendLe16(out, 24);
    appendLe32(out, 0);
    appendLe32(out, imageBytes);
    // 3780 dots per metre is about 96 dots per inch.
    appendLe32(out, 3780);
    appendLe32(out, 3780);
    appendLe32(out, 0);
    appendLe32(out, 0);
    for (int y = Height - 1; y >= 0; --y) { // bottom-up
        std::string row;
        for (int x = 0; x < Width; ++x) {
            const Colour& c = canvas.dots[static_cast<std::size_t>(y * Width + x)];
            // Each pixel is stored in blue, green, red order.
            row += static_cast<char>(c.blue);
            row += static_cast<char>(c.green);
            row += static_cast<char>(c.red);
        }
        // Zero bytes pad each row out to rowBytes.
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: wizard_picture OUTPUT.bmp\n";
        return 2;
    }
    Canvas canvas;
    // Integer division steps the colour every 4 rows: row 0 is 200,220,250 and row 216 is
    // 146,166,250.
    for (int y = 0; y < Height; ++y) // ground: light at the top, deeper below
        canvas.fill(0, y, Width, 1, Colour{static_cast<std::uint8_t>(200 - y / 4),
                                            static_cast<std::uint8_t>(220 - y / 4), 250});
    drawRegister(canvas);
    std::ofstream out(argv[1], std::ios::binary);
    const std::string bytes = bmpBytes(canvas);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This also catches a file that could not be opened, since writing to it sets the error state.
    if (!out) {
        std::cerr << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
