/*
 * Turns the colour buffer into the logo bitmap and writes scratch copies. BackupImage copies the
 * sample beside itself. Binarize counts the copy's grey levels, picks the band of levels around
 * the most common one that stays white, and writes index 0 or 1 for each pixel. logoBitmapBytes
 * packs those indices into a 1-bit BMP, which SaveBmp writes. binarizedSample runs the same grey
 * rule and band on a QImage, and bmp24Bytes writes an image as a 24-bit BMP. Both binarizing paths
 * use greyOf and whiteLevelsOf, so they split pixels the same way.
 */
#include "composer/core/logo_bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "composer/core/bmp_reader.h"
#include "composer/core/sample.h"
#include "platform/atomic_file.h"
#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace composer {
namespace {

using platform::appendLe16;
using platform::appendLe32;

// File header and information header of an uncompressed bottom-up BMP.
void putHeaders(std::string& out, std::uint32_t fileSize, std::uint32_t pixelOffset, std::int32_t width,
                std::int32_t height, std::uint16_t bitsPerPixel, std::uint32_t imageSize)
{
    // The 14-byte file header comes first, then the 40-byte information header; a positive height
    // marks the rows as bottom-up.
    out += "BM";
    appendLe32(out, fileSize);
    appendLe16(out, 0);                    // reserved
    appendLe16(out, 0);                    // reserved
    appendLe32(out, pixelOffset);
    appendLe32(out, kBmpInfoHeaderSize);
    appendLe32(out, std::uint32_t(width));
    appendLe32(out, std::uint32_t(height));
    appendLe16(out, 1);                    // planes
    appendLe16(out, bitsPerPixel);
    appendLe32(out, 0);                    // compression: none
    appendLe32(out, imageSize);
    appendLe32(out, 0);                    // horizontal resolution
    appendLe32(out, 0);                    // vertical resolution
    appendLe32(out, 0);                    // colours used
    appendLe32(out, 0);                    // colours important
}

std::uint8_t greyOf(Colour colour)
{
    // Example: 255 + 255 + 254 = 764 gives 765 / 3 = 255, while 255 + 254 + 254 = 763 gives 764 /
    // 3 = 254.
    const Rgb rgb = SplitRgb(colour);
    // The sum over 3 to the nearest whole number: a rest of 1/3 rounds down,
    // 2/3 up, and there are no halves.
    return static_cast<std::uint8_t>((rgb.red + rgb.green + rgb.blue + 1) / 3);
}

// The most common level; the lowest of equal counts.
int peakOf(const std::array<long, 256>& histogram)
{
    int peak = 0;
    for (int level = 1; level < 256; ++level)
        if (histogram[level] > histogram[peak])
            peak = level;
    return peak;
}

// The grey levels that stay white: lo to hi, both included.
struct WhiteLevels {
    int lo = 0;
    int hi = 0;
    bool holds(int grey) const { return lo <= grey && grey <= hi; }
};

// Widens a band of levels around the peak, one level each side per pass,
// until it holds half of the pixels.
WhiteLevels whiteLevelsOf(const std::array<long, 256>& histogram, int width, int height)
{
    const int peak = peakOf(histogram);
    int lo = peak;
    // hi starts one above the peak so that each pass can add one level on each side.
    int hi = peak + 1;
    long sum = 0;
    // Negative sizes count as zero; with no pixels, half is 0, the loop never runs and the band is
    // the peak and the level above it.
    const double half = double(std::max(width, 0)) * std::max(height, 0) / 2;
    // Each pass adds the level at lo and the level at hi and then moves both, so the returned lo
    // and hi lie one beyond the last counted levels. Example: an all-white sample has peak 255;
    // the first pass adds every pixel at 255, lo becomes 254 and hi stays 256, so levels 254 and
    // 255 stay white.
    while (sum < half && (lo >= 0 || hi <= 255)) {
        if (lo >= 0 && lo <= 255)
            sum += histogram[lo--];
        if (hi >= 0 && hi <= 255)
            sum += histogram[hi++];
    }
    return {lo, hi};
}

// A Qt pixel as the colour the scratch file gives back for it.
Colour colourOfPixel(QRgb pixel)
{
    return colourOf(std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)), std::uint8_t(qBlue(pixel)));
}

} // namespace

void InitPalette(QjState& qj)
{
    qj.PaletteOk = true;
    qj.pixels.Palette.fill(Rgb{0, 0, 0});
    qj.pixels.Palette[0] = Rgb{255, 255, 255};
}

void BackupImage(QjState& qj)
{
    // Source columns 0 to 287 and target columns 288 to 575 do not overlap, so no pixel is
    // overwritten before it is read. The full sample size is copied, whatever ImgWidth and
    // ImgHeight are.
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            qj.pixels.PutPixel(x + kBackupColumn, y, qj.pixels.GetPixel(x, y));
}

void Binarize(QjState& qj)
{
    const int width = qj.ImgWidth;
    const int height = qj.ImgHeight;
    std::array<long, 256> histogram{};
    // Both passes read the copy at kBackupColumn, so the split sees the same greys that the
    // histogram counted while the indices are written at x.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++histogram[greyOf(qj.pixels.GetPixel(x + kBackupColumn, y))];
    const WhiteLevels white = whiteLevelsOf(histogram, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            qj.pixels.PutPixelIndex(x, y, white.holds(greyOf(qj.pixels.GetPixel(x + kBackupColumn, y))) ? 0 : 1);
}

QImage binarizedSample(const QImage& sample)
{
    // RGB32 gives every scanline as QRgb values, whatever the sample's format; the sample is
    // cropped to 288 x 130.
    const QImage rgb = sample.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(rgb.width(), int(kSampleWidth));
    const int height = std::min(rgb.height(), int(kSampleHeight));
    std::array<long, 256> histogram{};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            ++histogram[greyOf(colourOfPixel(row[x]))];
    }
    const WhiteLevels white = whiteLevelsOf(histogram, width, height);
    QImage dots(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(dots.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = white.holds(greyOf(colourOfPixel(from[x]))) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return dots;
}

bool isDarkAsDrawn(QRgb pixel)
{
    constexpr int kPaperWhiteFrom = 254;
    return greyOf(colourOfPixel(pixel)) < kPaperWhiteFrom;
}

std::string logoBitmapBytes(const QjState& qj)
{
    const int width = std::max<int>(qj.ImgWidth, 0);
    const int height = std::max<int>(qj.ImgHeight, 0);
    // Only whole bytes are written: width 288 gives 36 bytes per row, and pixels past the last
    // whole byte are not written.
    const int rowBytes = width / 8;
    std::string out;
    out.reserve(std::size_t(kLogoPixelOffset) + std::size_t(rowBytes) * height);
    // The image size field is 0, which uncompressed BMPs allow. The pixels start at 62, after the
    // 54 header bytes and two 4-byte palette entries.
    putHeaders(out, std::uint32_t(kLogoPixelOffset + rowBytes * height), kLogoPixelOffset, width, height, 1, 0);
    appendLe32(out, 0x00FFFFFF);  // entry 0: white (blue, green, red, 0)
    appendLe32(out, 0x00000000);  // entry 1: black
    for (int r = 0; r < height; ++r) {
        // File row r holds buffer row height - 1 - r, so the bottom row comes first.
        const int y = height - 1 - r;
        for (int j = 0; j < rowBytes; ++j) {
            std::uint8_t byte = 0;
            // Any non-zero index is black. Pixel 8j + k sets bit 0x80 >> k, so the first pixel of
            // each byte is its top bit.
            for (int k = 0; k < 8; ++k)
                if (qj.pixels.GetPixelIndex(8 * j + k, y) != 0)
                    byte |= std::uint8_t(0x80 >> k);
            out.push_back(char(byte));
        }
    }
    return out;
}

platform::Status SaveBmp(QjState& qj, const std::filesystem::path& file)
{
    // The buffer's palette is set to the same white and black that logoBitmapBytes writes into the
    // file.
    qj.pixels.Palette[0] = Rgb{255, 255, 255};
    qj.pixels.Palette[1] = Rgb{0, 0, 0};
    return platform::writeOwnFileAtomically(file, logoBitmapBytes(qj), platform::OwnFileAccess::Shared);
}

std::string bmp24Bytes(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Example: width 3 gives 9 bytes of colour per row, padded to a stride of 12.
    const auto stride = platform::bmpRowStride(width, 24);
    const std::uint32_t imageSize = std::uint32_t(*stride * height);
    std::string out;
    out.reserve(kBmpHeadersSize + imageSize);
    putHeaders(out, kBmpHeadersSize + imageSize, kBmpHeadersSize, width, height, 24, imageSize);
    // Rows run from the bottom, each pixel as blue, green and red, followed by zeros up to the
    // stride.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.push_back(char(qBlue(row[x])));
            out.push_back(char(qGreen(row[x])));
            out.push_back(char(qRed(row[x])));
        }
        out.append(std::size_t(*stride - 3 * width), '\0');
    }
    return out;
}

platform::Status writeBmp24(const QImage& image, const std::filesystem::path& file)
{
    // Private access for the scratch file, where SaveBmp and SaveFileNo use shared access.
    return platform::writeOwnFileAtomically(file, bmp24Bytes(image), platform::OwnFileAccess::Private);
}

} // namespace composer
