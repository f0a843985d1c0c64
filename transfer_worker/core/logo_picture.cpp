/*
 * Reads a picture file into the LogoBuffer and turns the buffer into send frames. readLogoPicture
 * resets the buffer, checks the minimum size and picks the PCX or BMP reader from the first bytes.
 * Each reader checks its header, stores width and height through checkSize, and fills rows so that
 * buffer row 0 holds the picture's bottom row. buildLogoFrames then walks the rows from top to
 * bottom, reversing the bit order of each byte and wrapping each row as a hexadecimal frame after
 * a leading command frame.
 */
#include "transfer_worker/core/logo_picture.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos_path.h"
#include "transfer_worker/core/hex_text.h"

namespace transfer_worker {
namespace {

// Every picture is read from its first 148 bytes on.
constexpr std::size_t MinimumPictureSize = 148;
constexpr std::uint8_t PcxMark = 10;
constexpr std::size_t PcxHeaderSize = 128;
// The palette follows the 14-byte BMP file header and the 40-byte info header.
constexpr std::size_t BmpPaletteOffset = 14 + 40;

// Bounds-checked little-endian reads: the caller has checked the size.
unsigned read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8);
}

// The value is assembled unsigned and then cast, so a field with its top bit set reads as
// negative. A negative BMP width or height then fails checkSize as unreadable.
std::int32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void invert(LogoBuffer& buffer)
{
    for (auto& byte : buffer.bytes)
        byte = static_cast<std::uint8_t>(~byte);
}

// Width and height checks shared by both formats: a picture with no dots is
// unreadable, one larger than the logo area too large.
int checkSize(LogoBuffer& buffer, long width, long height)
{
    // The zero-or-negative check comes first, so such a size is unreadable even when the other
    // side is too large.
    if (width <= 0 || height <= 0)
        return LogoUnreadable;
    if (width > LogoMaxWidth || height > LogoMaxHeight)
        return LogoTooLarge;
    buffer.width = static_cast<int>(width);
    buffer.height = static_cast<int>(height);
    return LogoRead;
}

int readPcx(std::span<const std::uint8_t> file, LogoBuffer& buffer)
{
    if (file[3] != 1 || file[65] != 1) // 1 bit per pixel in one plane
        return LogoUnreadable;
    // The size is the inclusive range of the window: minimum 0 and maximum 575 give 576. It is
    // computed in long, so a maximum below the minimum gives a width of 0 or less instead of
    // wrapping.
    long width = static_cast<long>(read16(file, 8)) - static_cast<long>(read16(file, 4)) + 1;
    long height = static_cast<long>(read16(file, 10)) - static_cast<long>(read16(file, 6)) + 1;
    int sized = checkSize(buffer, width, height);
    if (sized != LogoRead)
        return sized;
    // Rows are as long as the header says, whatever the width.
    std::size_t bytesPerLine = read16(file, 66);
    // Each row must hold at least the width's bits; a width of 576 needs 72 bytes.
    if (bytesPerLine < static_cast<std::size_t>(width + 7) / 8)
        return LogoUnreadable;
    // Bytes past the buffer's row width are still decoded, which keeps the run-length stream in
    // step, but they are not stored. A width of 576 keeps all 72.
    std::size_t kept = std::min(bytesPerLine, logoPictureRowBytes(buffer.width));
    std::size_t at = PcxHeaderSize;
    std::size_t run = 0;
    // run and value live outside the loops, so a run can carry over from one row into the next.
    std::uint8_t value = 0;
    for (int row = 0; row < buffer.height; ++row) {
        // PCX rows run from top to bottom, so the first decoded row lands in the buffer's highest
        // used row.
        std::uint8_t* target = buffer.row(buffer.height - 1 - row);
        for (std::size_t column = 0; column < bytesPerLine; ++column) {
            // A run of count 0 stands for no byte: read on.
            while (run == 0) {
                if (at >= file.size())
                    return LogoUnreadable;
                std::uint8_t code = file[at++];
                // A byte with both top bits set is a count in its low six bits, followed by the
                // value to repeat. Any other byte stands for itself once, so C3 55 yields three
                // bytes of 55.
                if ((code & 0xC0) == 0xC0) {
                    if (at >= file.size())
                        return LogoUnreadable;
                    run = code & 0x3F;
                    value = file[at++];
                } else {
                    run = 1;
                    value = code;
                }
            }
            --run;
            if (column < kept)
                target[column] = value;
        }
    }
    // Every byte is inverted, including those no row wrote.
    invert(buffer);
    return LogoRead;
}

int readBmp(std::span<const std::uint8_t> file, LogoBuffer& buffer)
{
    // Offset 28 holds the bits per pixel and offset 30 the compression; only 1-bit uncompressed
    // data is read.
    if (read16(file, 28) != 1 || read32(file, 30) != 0)
        return LogoUnreadable;
    int sized = checkSize(buffer, read32(file, 18), read32(file, 22));
    if (sized != LogoRead)
        return sized;
    // The pixel offset is taken as unsigned and the end is summed in 64 bits, so a huge offset
    // fails the size check instead of wrapping. For example, width 100 gives 16-byte rows, and
    // height 10 with pixels at 62 needs a file of at least 222 bytes.
    auto pixels = static_cast<std::uint32_t>(read32(file, 10));
    std::size_t rowBytes = logoPictureRowBytes(buffer.width);
    std::uint64_t end = static_cast<std::uint64_t>(pixels) + static_cast<std::uint64_t>(rowBytes) * buffer.height;
    if (end > file.size())
        return LogoUnreadable;
    // BMP rows are stored bottom first, which matches buffer row 0, so they are copied in file
    // order.
    for (int row = 0; row < buffer.height; ++row)
        std::copy_n(file.data() + pixels + row * rowBytes, rowBytes, buffer.row(row));
    // Blue of palette entry 1: nonzero means entry 1 is not black.
    if (file[BmpPaletteOffset + 4] != 0)
        invert(buffer);
    return LogoRead;
}

// Bit 0 becomes bit 7 and so on: 0x01 gives 0x80, and 0xC0 gives 0x03.
std::uint8_t reversedBits(std::uint8_t byte)
{
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> bit & 1));
    return reversed;
}

std::string logoFrame(const std::uint8_t* bytes, std::size_t count)
{
    char length[8];
    // The count is written as four zero-padded digits: 72 bytes give "0072" followed by 144
    // hexadecimal digits.
    std::snprintf(length, sizeof length, "%04zu", count);
    std::string frame = length;
    for (std::size_t i = 0; i < count; ++i)
        appendHex(frame, bytes[i]);
    return frame;
}

} // namespace

std::size_t logoPictureRowBytes(int width)
{
    // Rounds up to whole 4-byte words: widths 1 and 32 give 4, 33 gives 8, and 576 gives 72.
    return width <= 0 ? 0 : static_cast<std::size_t>((width - 1) / 32) * 4 + 4;
}

int readLogoPicture(std::span<const std::uint8_t> file, LogoBuffer& buffer)
{
    // The buffer is cleared before any check, so a failed read leaves width and height at 0
    // instead of a previous picture's.
    buffer.bytes.fill(0xFF);
    buffer.width = 0;
    buffer.height = 0;
    // Requiring 148 bytes up front keeps every fixed header offset the readers use within the
    // file.
    if (file.size() < MinimumPictureSize)
        return LogoUnreadable;
    if (file[0] == PcxMark)
        return readPcx(file, buffer);
    if (file[0] == 'B' && file[1] == 'M')
        return readBmp(file, buffer);
    return LogoUnreadable;
}

std::string logoPicturePath(std::string_view argument)
{
    // The format is chosen later from the file's first bytes, not from this name.
    return platform::dos_path::withoutExtension(argument) + ".BMP";
}

std::vector<std::string> buildLogoFrames(const LogoBuffer& buffer)
{
    std::vector<std::string> frames;
    // The height is at most 240, so its low byte carries it whole.
    const std::uint8_t command[] = {0x1B, 0x36, 0x00, static_cast<std::uint8_t>(buffer.height & 0xFF)};
    frames.push_back(logoFrame(command, sizeof command));
    // Rows run from the top of the picture down, and each frame carries the full 72-byte row
    // whatever the width, so the result holds height + 1 frames.
    for (int row = buffer.height - 1; row >= 0; --row) {
        std::array<std::uint8_t, LogoRowBytes> reversed;
        std::transform(buffer.row(row), buffer.row(row) + LogoRowBytes, reversed.begin(), reversedBits);
        frames.push_back(logoFrame(reversed.data(), reversed.size()));
    }
    return frames;
}

} // namespace transfer_worker
