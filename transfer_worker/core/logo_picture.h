#pragma once
// The logo picture of a logo send: a 1-bit uncompressed BMP or a 1-bit
// run-length-coded PCX of at most 576 x 240 dots, read into the logo buffer
// of 240 rows of 72 bytes (row 0 = the picture's bottom row, first dot in
// the high bit, a set bit a black dot), and the frames that carry it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace transfer_worker {

inline constexpr int LogoMaxWidth = 576;
inline constexpr int LogoMaxHeight = 240;
inline constexpr std::size_t LogoRowBytes = 72;

struct LogoBuffer {
    std::array<std::uint8_t, LogoRowBytes * LogoMaxHeight> bytes{};
    int width = 0;
    int height = 0;

    std::uint8_t* row(int index) { return bytes.data() + static_cast<std::size_t>(index) * LogoRowBytes; }
    const std::uint8_t* row(int index) const { return bytes.data() + static_cast<std::size_t>(index) * LogoRowBytes; }
};

// ReadLogoPicture's results.
inline constexpr int LogoRead = 0;
inline constexpr int LogoTooLarge = 1;
inline constexpr int LogoUnreadable = -1;

// Bytes of one picture row: whole 32-bit words.
std::size_t logoPictureRowBytes(int width);

// Reads the picture's bytes into buffer. 0 read, 1 too large, -1 unreadable
// or of another kind (also a width or height of 0 or less).
int readLogoPicture(std::span<const std::uint8_t> file, LogoBuffer& buffer);

// The picture file of a logo command: the argument with the extension of
// its last component (if any) replaced by ".BMP".
std::string logoPicturePath(std::string_view argument);

// The data of the logo frames in sending order: the command ESC "6" 0 H,
// then rows H - 1 down to 0 with their bits reversed; each is n as four
// decimal digits and the bytes as upper-case hexadecimal text.
std::vector<std::string> buildLogoFrames(const LogoBuffer& buffer);

} // namespace transfer_worker
