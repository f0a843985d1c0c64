#include "composer/core/black_rate.h"

#include <vector>

#include <gtest/gtest.h>

#include "test_helpers.h"
#include "testing/comma_locale.h"

namespace composer {
namespace {

using testing::whiteSample;

constexpr int kSampleDots = kSampleWidth * kSampleHeight;

// Blackens the first count dots in reading order from row firstRow.
void blacken(QImage& image, int count, int firstRow = 0)
{
    for (int i = 0; i < count; ++i)
        image.setPixel(i % kSampleWidth, firstRow + i / kSampleWidth, qRgb(0, 0, 0));
}

void blackenRow(QImage& image, int y, int dots)
{
    for (int x = 0; x < dots; ++x)
        image.setPixel(x, y, qRgb(0, 0, 0));
}

struct RateCase {
    const char* name;
    int blackDots;
    double black;
    double band;
    const char* text;
};

class BlackRateTable : public ::testing::TestWithParam<RateCase> {};

TEST_P(BlackRateTable, CountsRoundsAndWritesTheRates)
{
    const RateCase& c = GetParam();
    QImage image = whiteSample();
    blacken(image, c.blackDots);
    const Rates rates = measureRates(image);
    EXPECT_DOUBLE_EQ(rates.black, c.black);
    EXPECT_DOUBLE_EQ(rates.band, c.band);
    EXPECT_EQ(rateText(rates), c.text);
}

// Dots fill rows from the top, so every full row starts a band of ten rows.
// The binarizer stores a mostly black sample inverted (and a sample of one
// colour all white): its dark dots still count, and so do the white dots it
// stores black.
INSTANTIATE_TEST_SUITE_P(
    Samples, BlackRateTable,
    ::testing::Values(RateCase{"empty", 0, 0, 0, " 0%"},
                      RateCase{"oneDot", 1, 0.01, 0, " .01%"},
                      RateCase{"justUnderLimit", 12729, 34, 100, " 34%( 100%)"},
                      RateCase{"justOverLimit", 12730, 34.01, 100, " 34.01%( 100%)"},
                      RateCase{"blackMajority", kSampleWidth * 100, 100, 100, " 100%( 100%)"},
                      RateCase{"threeQuartersBlack", kSampleDots * 3 / 4, 100, 100, " 100%( 100%)"},
                      RateCase{"allBlack", kSampleDots, 100, 100, " 100%( 100%)"},
                      RateCase{"halfARowIsNoBand", 143, 0.39, 0, " .39%"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandRate, StartsAtARowOfAtLeastHalfBlack)
{
    QImage image = whiteSample();
    blackenRow(image, 50, 143);
    EXPECT_EQ(measureRates(image).band, 0);
    blackenRow(image, 60, 144);
    EXPECT_DOUBLE_EQ(measureRates(image).band, 5);  // 144 of 2,880 dots
}

// A band from firstRow with the given black dots: 144 in its first row, the
// rest spread over its other nine rows so that none of them starts a band.
void blackenBand(QImage& image, int firstRow, int dots)
{
    blackenRow(image, firstRow, 144);
    const int rest = dots - 144;
    for (int row = 1; row < kBandRows; ++row)
        blackenRow(image, firstRow + row, rest / 9 + (row <= rest % 9 ? 1 : 0));
}

TEST(BandRate, ThirtyPercentIsShown)
{
    QImage image = whiteSample();
    blackenBand(image, 20, 864);
    Rates rates = measureRates(image);
    EXPECT_DOUBLE_EQ(rates.band, 30);
    EXPECT_EQ(rateText(rates), numberText(rates.black) + "%( 30%)");

    image = whiteSample();
    blackenBand(image, 20, 863);
    rates = measureRates(image);
    EXPECT_DOUBLE_EQ(rates.band, 29.97);
    EXPECT_EQ(rateText(rates), numberText(rates.black) + "%");
}

// The band rate is the darkest band's, wherever it lies: a lighter band
// above, found first, must not hide it.
TEST(BandRate, IsTheDarkestBandWhereverItLies)
{
    constexpr int kSolidBand = kSampleWidth * kBandRows;
    struct Band {
        int firstRow;
        int dots;
    };
    struct Case {
        const char* name;
        std::vector<Band> bands;
        double rate;
    };
    const Case cases[] = {
        {"lightOverSolid", {{0, 922}, {100, kSolidBand}}, 100},       // 32 % on top
        {"thirtyFiveOverSolid", {{10, 1008}, {100, kSolidBand}}, 100},
        {"solidOverLight", {{0, kSolidBand}, {100, 922}}, 100},
        {"twoBelowThirty", {{0, 720}, {100, 144}}, 25},         // 25 % and 5 %
    };
    for (const Case& c : cases) {
        QImage image = whiteSample();
        for (const Band& band : c.bands) {
            if (band.dots == kSolidBand)
                blacken(image, band.dots, band.firstRow);
            else
                blackenBand(image, band.firstRow, band.dots);
        }
        EXPECT_DOUBLE_EQ(measureRates(image).band, c.rate) << c.name;
    }
}

TEST(BandRate, FiftyPercentLimitEdges)
{
    QImage image = whiteSample();
    blacken(image, 1440, 40);
    EXPECT_DOUBLE_EQ(measureRates(image).band, 50);
    image = whiteSample();
    blacken(image, 1441, 40);
    EXPECT_DOUBLE_EQ(measureRates(image).band, 50.04);
}

TEST(BandRate, BandsAtTheBottomCountRowsBelowTheSampleAsWhite)
{
    QImage image = whiteSample();
    blackenRow(image, 129, 288);
    EXPECT_DOUBLE_EQ(measureRates(image).band, 10);
}

// A dark dot counts whatever its exact colour: a palette's near-black or a
// dark grey in ten rows, which the bitmap holds black, and over most of the
// sample, where the bitmap holds it white and the white rows black.
TEST(Rates, CountDarkDotsOfAnyColourAndWhiteDotsStoredBlack)
{
    struct Case {
        QRgb colour;
        int rows;
        double black;
    };
    for (const Case& c : {Case{qRgb(0, 0, 1), 10, 7.7}, Case{qRgb(1, 1, 1), 10, 7.7},
                          Case{qRgb(128, 128, 128), 10, 7.7}, Case{qRgb(253, 253, 253), 10, 7.7},
                          Case{qRgb(254, 254, 254), 10, 0}, Case{qRgb(1, 1, 1), 98, 100},
                          Case{qRgb(128, 128, 128), 98, 100}}) {
        QImage image = whiteSample();
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < kSampleWidth; ++x)
                image.setPixel(x, y, c.colour);
        const Rates rates = measureRates(image);
        EXPECT_DOUBLE_EQ(rates.black, c.black) << std::hex << c.colour << std::dec << " " << c.rows;
        EXPECT_DOUBLE_EQ(rates.band, c.black > 0 ? 100 : 0) << std::hex << c.colour << std::dec << " " << c.rows;
    }
}

TEST(RateRounding, RisesToTheNextHundredthUnlessTheRestIsTiny)
{
    EXPECT_DOUBLE_EQ(roundRate(33.998), 34);
    EXPECT_DOUBLE_EQ(roundRate(34.001), 34.01);
    EXPECT_DOUBLE_EQ(roundRate(12.34004), 12.34);
    EXPECT_DOUBLE_EQ(roundRate(0), 0);
}

TEST(NumberText, WritesNumbersTheComposersWay)
{
    EXPECT_EQ(numberText(34), " 34");
    EXPECT_EQ(numberText(13.36), " 13.36");
    EXPECT_EQ(numberText(0.5), " .5");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(100), " 100");
    EXPECT_EQ(numberText(-0.5), "-.5");
    EXPECT_EQ(numberText(-4), "-4");
}

// Qt takes the user's locale at start; the rate box still shows ".".
TEST(NumberText, KeepsItsPointInACommaLocale)
{
    ecr_testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale on this system";
    EXPECT_EQ(rateText({2.66, 0}), " 2.66%");
    EXPECT_EQ(rateText({13.36, 30.5}), " 13.36%( 30.5%)");
}

TEST(DrawSample, StoresTheRatesInTheState)
{
    QjState qj;
    Sample sample = initialSample(qj);
    const DrawnSample drawn = DrawSample(qj, sample);
    EXPECT_EQ(qj.BlackRate, 0);
    EXPECT_EQ(qj.BandRate, 0);
    EXPECT_EQ(drawn.text, " 0%");
    EXPECT_EQ(drawn.image.size(), QSize(kSampleWidth, kSampleHeight));

    sample.picture = QImage(100, 100, QImage::Format_RGB32);
    sample.picture.fill(Qt::black);
    sample.logoLeft = 0;
    sample.logoTop = 0;
    DrawSample(qj, sample);
    EXPECT_DOUBLE_EQ(qj.BlackRate, roundRate(10000 / 37440.0 * 100));
    EXPECT_DOUBLE_EQ(qj.BlackRate, 26.71);
    EXPECT_EQ(qj.BandRate, 0);  // rows of 100 dots start no band
}

} // namespace
} // namespace composer
