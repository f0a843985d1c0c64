#pragma once
// From the rendered sample to the logo bitmap: the 24-bit scratch copy of the
// sample, the binarizer that splits the colour buffer into white and black
// at the grey-histogram peak, and the writer of the 4,742-byte LogoBitmap
// (288 x 130, 1 bit per pixel, white palette entry 0, black entry 1, rows of
// 36 bytes bottom-up, leftmost pixel in the top bit).
#include <cstdint>
#include <filesystem>
#include <string>

#include <QImage>

#include "composer/core/qj_state.h"
#include "platform/result.h"

namespace composer {

constexpr int kLogoBitmapSize = 4742;    // 62 + 36 x 130
constexpr int kLogoPixelOffset = 62;
constexpr int kBackupColumn = 288;       // BackupImage copies the sample to x + 288

// InitPalette: PaletteOk, every palette entry zero, entry 0 white.
void InitPalette(QjState& qj);

// BackupImage: copies x 0..287, y 0..129 of the colour buffer to x + 288.
void BackupImage(QjState& qj);

// Binarize: grey histogram of the copy at x + 288 over ImgWidth x ImgHeight,
// levels around the peak covering half the pixels (plus one level each side)
// become index 0 (white), every other pixel index 1 (black).
void Binarize(QjState& qj);

// The dots the save stores for a rendered sample, as Binarize splits them:
// an image of the sample's size (at most 288 x 130) that is exactly black
// where the logo bitmap will be black and white elsewhere.
QImage binarizedSample(const QImage& sample);

// Whether a dot of a rendered sample is dark as drawn: one that Binarize
// turns black on a sample of white paper (whose most common level, white,
// covers half of it and keeps the levels 254 and 255 white), whatever the
// rest of the sample holds.
bool isDarkAsDrawn(QRgb pixel);

// The bytes of a 1-bit bitmap of ImgWidth x ImgHeight from the index buffer:
// 62 + (ImgWidth / 8) x ImgHeight bytes.
std::string logoBitmapBytes(const QjState& qj);

// SaveBmp: writes logoBitmapBytes to the file, replacing it all at once (a
// longer old file is not left behind, a failure leaves no partial file). The
// file's name is the program's own: whatever stands there (a link, a FIFO)
// is replaced, never written through.
platform::Status SaveBmp(QjState& qj, const std::filesystem::path& file);

// A 24-bit BMP of the image (bottom-up rows, padded to 4 bytes), which
// LoadBmp reads back to exactly the image's colours. writeBmp24 writes it
// as the save's scratch file (mode 0600, replacing whatever stands at its
// name, a link or a FIFO included), which the save removes again.
std::string bmp24Bytes(const QImage& image);
platform::Status writeBmp24(const QImage& image, const std::filesystem::path& file);

} // namespace composer
