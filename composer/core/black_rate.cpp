#include "composer/core/black_rate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "composer/core/logo_bitmap.h"
#include "platform/c_locale_format.h"

namespace composer {
namespace {

constexpr int kSampleDots = kSampleWidth * kSampleHeight;  // 37,440
constexpr int kHalfRow = kSampleWidth / 2;                  // a row of 144 black dots starts a band

bool isBlack(QRgb pixel) { return (pixel & 0xFFFFFF) == 0; }

// Black dots of each row: a dot counts when the drawing has it dark or the
// logo bitmap has it black. Either alone lets a dark logo pass: the
// binarizer keeps the most common level white, so on a mostly dark sample
// the bitmap holds the dark dots white and the white ones black, and the
// sample would be saved blank or as its negative at a low rate.
std::array<int, kSampleHeight> blackDotsPerRow(const QImage& sample)
{
    const QImage drawn = sample.convertToFormat(QImage::Format_RGB32);
    const QImage stored = binarizedSample(drawn);
    std::array<int, kSampleHeight> rows{};
    const int height = std::min(stored.height(), kSampleHeight);
    const int width = std::min(stored.width(), kSampleWidth);
    for (int y = 0; y < height; ++y) {
        const auto* drawnRow = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* storedRow = reinterpret_cast<const QRgb*>(stored.constScanLine(y));
        for (int x = 0; x < width; ++x)
            rows[y] += isDarkAsDrawn(drawnRow[x]) || isBlack(storedRow[x]) ? 1 : 0;
    }
    return rows;
}

// Rows below the sample that a band reaches count as white.
double bandRate(const std::array<int, kSampleHeight>& rows, int firstRow)
{
    int black = 0;
    for (int y = firstRow; y < firstRow + kBandRows && y < kSampleHeight; ++y)
        black += rows[y];
    return roundRate(black / (double(kSampleWidth) * kBandRows) * 100);
}

} // namespace

double roundRate(double value)
{
    return std::floor(value * 100 + 0.995) / 100;
}

Rates measureRates(const QImage& sample)
{
    const auto rows = blackDotsPerRow(sample);
    Rates rates;
    int black = 0;
    for (int y = 0; y < kSampleHeight; ++y) {
        black += rows[y];
        if (rows[y] >= kHalfRow)
            rates.band = std::max(rates.band, bandRate(rows, y));
    }
    rates.black = roundRate(black / double(kSampleDots) * 100);
    return rates;
}

std::string numberText(double value)
{
    std::string text = platform::formatInCLocale("%.15G", std::fabs(value));
    if (text.size() > 1 && text[0] == '0' && text[1] == '.')
        text.erase(0, 1);
    return (value < 0 ? "-" : " ") + text;
}

std::string rateText(const Rates& rates)
{
    if (rates.band < kBandShownFrom)
        return numberText(rates.black) + "%";
    return numberText(rates.black) + "%(" + numberText(rates.band) + "%)";
}

DrawnSample DrawSample(QjState& qj, const Sample& sample)
{
    DrawnSample drawn;
    drawn.image = renderSample(sample, 1.0);
    drawn.rates = measureRates(drawn.image);
    qj.BlackRate = drawn.rates.black;
    qj.BandRate = drawn.rates.band;
    drawn.text = rateText(drawn.rates);
    return drawn;
}

} // namespace composer
