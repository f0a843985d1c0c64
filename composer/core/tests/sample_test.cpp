/*
 * Tests for drawing the logo sample: a library picture placed, clipped, cut to its top-left 100 ×
 * 100 dots and stretched in a zoom view, and text lines in pure black and white whatever the
 * style, device resolution, greyed state or position. It also tests the fonts taken from the
 * state. The helpers build a Sample by hand or from initialSample, render it with renderSample and
 * check dots one by one against the known picture pattern or against another rendering. Colours
 * are compared as exact QRgb values, so any grey or antialiased dot fails.
 */
#include "composer/core/sample.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>

namespace composer {
namespace {

constexpr QRgb kBlackRgb = 0xFF000000;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;
constexpr QRgb kPictureBackgroundRgb = 0xFFFFC6C6;  // &HC6C6FF: red FF, green C6, blue C6

// A 60 x 40 library picture: black with a white column 5, and the
// background colour in column 7 and row 3.
QImage libraryPicture()
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 40; ++y) {
        picture.setPixel(5, y, kWhiteRgb);
        picture.setPixel(7, y, kPictureBackgroundRgb);
    }
    for (int x = 0; x < 60; ++x)
        picture.setPixel(x, 3, kPictureBackgroundRgb);
    return picture;
}

// The inverse of the pattern libraryPicture draws: false outside the 60 × 40 picture and on column
// 5, column 7 and row 3, which must all come out white.
bool pictureDotIsBlack(int x, int y) { return x >= 0 && x < 60 && y >= 0 && y < 40 && x != 5 && x != 7 && y != 3; }

Sample logoSample(int left, int top)
{
    Sample sample;
    sample.picture = libraryPicture();
    sample.logoLeft = left;
    sample.logoTop = top;
    return sample;
}

// Compares every dot of the sample, so dots the picture does not cover must be white; ASSERT
// leaves the helper at the first mismatch and names its position.
void expectLogoAt(const QImage& image, int left, int top)
{
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            ASSERT_EQ(image.pixel(x, y), pictureDotIsBlack(x - left, y - top) ? kBlackRgb : kWhiteRgb)
                << "at " << x << "," << y;
}

TEST(SamplePicture, DrawsItsDotsAndMakesTheBackgroundColourWhite)
{
    expectLogoAt(renderSample(logoSample(16, 16)), 16, 16);
}

TEST(SamplePicture, IsCutOffAtTheEdges)
{
    // At left -20 only picture columns 20 to 59 show; at (250, 100) only the 38 columns and 30
    // rows up to the 288 × 130 edge remain, and at left 290 nothing is left, so the image equals
    // an empty sample's.
    expectLogoAt(renderSample(logoSample(-20, 5)), -20, 5);
    expectLogoAt(renderSample(logoSample(250, 100)), 250, 100);
    const QImage beyond = renderSample(logoSample(290, 0));
    EXPECT_EQ(beyond, renderSample(Sample{}));
}

TEST(SamplePicture, OnlyTheTopLeftHundredDotsCount)
{
    Sample sample;
    sample.picture = QImage(120, 110, QImage::Format_RGB32);
    sample.picture.fill(Qt::black);
    sample.logoLeft = 0;
    sample.logoTop = 0;
    const QImage image = renderSample(sample);
    EXPECT_EQ(image.pixel(99, 99), kBlackRgb);
    // Column 100 and row 100 lie inside the 120 × 110 black picture, yet render white.
    EXPECT_EQ(image.pixel(100, 50), kWhiteRgb);
    EXPECT_EQ(image.pixel(50, 100), kWhiteRgb);
}

TEST(SamplePicture, IsStretchedToItsSizeInAZoomView)
{
    Sample sample = logoSample(10, 20);
    sample.logoWidth = 120;
    sample.logoHeight = 80;
    const QImage image = renderSample(sample, 2.0);
    // Only the canvas grows with the zoom, to 576 × 260. The picture fills the given 120 × 80 dots
    // at (10, 20), a stretch of 2 each way, so picture column 5 covers image columns 20 and 21 and
    // row 3 covers rows 26 and 27.
    EXPECT_EQ(image.size(), QSize(576, 260));
    EXPECT_EQ(image.pixel(10, 20), kBlackRgb);
    EXPECT_EQ(image.pixel(10 + 10, 20), kWhiteRgb);     // picture column 5
    EXPECT_EQ(image.pixel(10 + 11, 20), kWhiteRgb);
    EXPECT_EQ(image.pixel(10 + 14, 20 + 6), kWhiteRgb); // row 3
    EXPECT_EQ(image.pixel(10 + 119, 20 + 79), kBlackRgb);
    EXPECT_EQ(image.pixel(10 + 120, 20), kWhiteRgb);
}

Sample textSample(const QString& text, int left, int top, int bold = style::Off)
{
    QjState qj;
    Sample sample = initialSample(qj);
    sample.lines[0].text = text;
    sample.lines[0].left = left;
    sample.lines[0].top = top;
    sample.lines[0].font.bold = bold;
    return sample;
}

int blackDots(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == kBlackRgb;
    return count;
}

TEST(SampleText, UsesTheGothicSubstituteAtPixelSizes)
{
    const QFont font = sampleQFont(SampleFont{"Century Gothic", 24, style::On, style::Off, style::Off}, QFont());
    EXPECT_EQ(font.pixelSize(), 32);
    EXPECT_TRUE(font.bold());
    // Antialiasing must be off, or text edges would give grey dots.
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    EXPECT_TRUE(QFontInfo(font).family().startsWith("URW Gothic")) << QFontInfo(font).family().toStdString();
}

TEST(SampleText, IsOnlyBlackAndWhiteInEveryStyle)
{
    QjState qj;
    Sample sample = initialSample(qj);
    const QString texts[] = {"Quorvel Shop 1234", "gjpqy WMW &%", "Tel. 012-345"};
    // The three low bits of flags run through all eight combinations of bold (1), italic (2) and
    // underline (4).
    for (int flags = 0; flags < 8; ++flags) {
        for (int line = 0; line < kLineCount; ++line) {
            sample.lines[line].text = texts[line];
            sample.lines[line].font.bold = flags & 1 ? style::On : style::Off;
            sample.lines[line].font.italic = flags & 2 ? style::On : style::Off;
            sample.lines[line].font.underline = flags & 4 ? style::On : style::Off;
        }
        const QImage image = renderSample(sample);
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                ASSERT_TRUE(pixel == kBlackRgb || pixel == kWhiteRgb) << "flags " << flags << " at " << x << "," << y;
                black += pixel == kBlackRgb;
            }
        EXPECT_GT(black, 0);
    }
}

TEST(SampleText, MovesExactlyWithItsPosition)
{
    const QImage at = renderSample(textSample("Logo Text", 16, 40));
    const QImage moved = renderSample(textSample("Logo Text", 23, 45));
    // The 200 × 80 window stays inside the image after the shift of 7 across and 5 down; the dot
    // count rules out two blank windows matching.
    EXPECT_EQ(at.copy(0, 0, 200, 80), moved.copy(7, 5, 200, 80));
    EXPECT_GT(blackDots(at), 100);
}

TEST(SampleText, IsTheSameWhateverTheDeviceResolution)
{
    const Sample sample = textSample("Resolution 96 120 144", 4, 30);
    const QImage reference = renderSample(sample);
    // Dots per metre for about 72, 96, 120 and 144 dots per inch; painting straight onto a white
    // image at each must match renderSample dot for dot.
    for (int dotsPerMeter : {2835, 3780, 4724, 5669}) {
        QImage image(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintSample(painter, sample);
        painter.end();
        EXPECT_EQ(image, reference) << dotsPerMeter;
    }
}

TEST(SampleText, StartsAtTheTopOfTheCharacterCell)
{
    const QImage image = renderSample(textSample("H", 10, 40));
    int top = kSampleHeight;
    // The outer loop stops once a black dot is found; with no black dot, top stays kSampleHeight
    // and the upper bound fails.
    for (int y = 0; y < kSampleHeight && top == kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            if (image.pixel(x, y) == kBlackRgb) {
                top = y;
                break;
            }
    EXPECT_GE(top, 40);
    EXPECT_LT(top, 40 + 16);
}

TEST(SampleText, BoldIsAtLeastAsDarkAsRegular)
{
    const int regular = blackDots(renderSample(textSample("Bold and regular", 8, 40)));
    const int bold = blackDots(renderSample(textSample("Bold and regular", 8, 40, style::On)));
    EXPECT_GE(bold, regular);
}

TEST(SampleText, AFlagNeitherOnNorOffKeepsTheLineBefore)
{
    Sample sample = textSample("Same", 8, 10, style::On);
    sample.lines[1].text = "Same";
    sample.lines[1].left = 8;
    sample.lines[1].top = 70;
    sample.lines[1].font = sample.lines[0].font;
    sample.lines[1].font.bold = 0;
    const QImage image = renderSample(sample);
    EXPECT_EQ(image.copy(0, 10, 288, 50), image.copy(0, 70, 288, 50));
}

TEST(SampleText, EmptyLinesDrawNothing)
{
    QjState qj;
    const QImage image = renderSample(initialSample(qj));
    EXPECT_EQ(blackDots(image), 0);
}

TEST(SampleText, AGreyedLineHasTheSameDotsInGreyAndNoBlack)
{
    const Sample black = textSample("Logo Text", 16, 40);
    Sample grey = black;
    grey.greyed[0] = true;
    const QImage blackImage = renderSample(black);
    const QImage greyImage = renderSample(grey);
    EXPECT_EQ(blackDots(greyImage), 0);
    int greyDots = 0;
    for (int y = 0; y < greyImage.height(); ++y)
        for (int x = 0; x < greyImage.width(); ++x) {
            const bool inked = greyImage.pixel(x, y) != kWhiteRgb;
            // Checked both ways: every dot the grey line inks is black in the black rendering, and
            // every black dot there is inked here.
            ASSERT_EQ(inked, blackImage.pixel(x, y) == kBlackRgb) << "at " << x << "," << y;
            greyDots += inked;
        }
    EXPECT_EQ(greyDots, blackDots(blackImage));
}

TEST(SampleFonts, ComeFromTheStateScaledAndRoundedDown)
{
    QjState qj;
    qj.FSize = {24, 9, 11};
    qj.Bold[1] = style::On;
    const auto atOne = sampleFonts(qj);
    EXPECT_EQ(atOne[0].pointSize, 24);
    EXPECT_EQ(atOne[1].bold, style::On);
    EXPECT_EQ(atOne[2].name, "Century Gothic");
    const auto atOneAndHalf = sampleFonts(qj, 1.5);
    // Sizes scale by 1.5 and are rounded down: 9 gives 13.5, kept as 13, and 11 gives 16.5, kept
    // as 16.
    EXPECT_EQ(atOneAndHalf[0].pointSize, 36);
    EXPECT_EQ(atOneAndHalf[1].pointSize, 13);
    EXPECT_EQ(atOneAndHalf[2].pointSize, 16);
}

} // namespace
} // namespace composer
