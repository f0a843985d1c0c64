/*
 * Turns the editing state and a Sample into dots. sampleFonts takes each line's font from the
 * state at a view's scale, and initialSample sets those fonts on the start-up positions.
 * paintSample draws the logo block and then the three lines, and renderSample runs it on a fresh
 * white image. Each line's QFont starts from the previous line's, so style flags pass down the
 * lines.
 */
#include "composer/core/sample.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "composer/core/zoom.h"
#include "platform/twips.h"

namespace composer {
namespace {

// The picture's top-left 100 x 100 dots with its background colour made white.
QImage logoBlock(const QImage& picture)
{
    // Clipped to the picture, so a 60 x 80 picture gives a 60 x 80 block; RGB32 makes every scan
    // line an array of QRgb for the loop below.
    QImage block = picture.copy(0, 0, std::min(picture.width(), kPictureBlock),
                                std::min(picture.height(), kPictureBlock))
                       .convertToFormat(QImage::Format_RGB32);
    // SplitRgb reorders the &HBBGGRR constant into Qt's red, green and blue.
    const QRgb background = qRgb(SplitRgb(kPictureBackground).red, SplitRgb(kPictureBackground).green,
                                 SplitRgb(kPictureBackground).blue);
    for (int y = 0; y < block.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(block.scanLine(y));
        // Only the low 24 bits are compared, so the alpha byte never stops a match.
        for (int x = 0; x < block.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (background & 0xFFFFFF))
                row[x] = qRgb(255, 255, 255);
    }
    return block;
}

// Off clears the style and On sets it; any other value leaves the style inherited from the
// previous line's font.
void applyFlag(int flag, QFont& font, void (QFont::*set)(bool))
{
    if (flag == style::Off)
        (font.*set)(false);
    else if (flag == style::On)
        (font.*set)(true);
}

} // namespace

std::array<SampleFont, kLineCount> sampleFonts(const QjState& qj, double scale)
{
    std::array<SampleFont, kLineCount> fonts;
    for (int line = 0; line < kLineCount; ++line) {
        SampleFont& font = fonts[line];
        font.name = qj.FName[line];
        // Scale 1 keeps the exact point size, and any other scale goes through zoomPointSize.
        font.pointSize = scale == 1.0 ? qj.FSize[line] : zoomPointSize(qj.FSize[line], scale);
        font.bold = qj.Bold[line];
        font.italic = qj.Italic[line];
        font.underline = qj.Under[line];
    }
    return fonts;
}

// Only the fonts are set; texts stay empty and the picture null, so this sample paints nothing.
Sample initialSample(const QjState& qj)
{
    Sample sample;
    const auto fonts = sampleFonts(qj);
    for (int line = 0; line < kLineCount; ++line)
        sample.lines[line].font = fonts[line];
    return sample;
}

QFont sampleQFont(const SampleFont& font, const QFont& base)
{
    QFont result = base;
    result.setFamily(font.name);
    // Rounded and then clamped to 1..4096 pixels, so a size of 0 points still gives a valid
    // 1-pixel font.
    const long pixels = std::lround(platform::pixelSizeFromPoints(font.pointSize));
    result.setPixelSize(static_cast<int>(std::clamp(pixels, 1L, 4096L)));
    result.setStyleStrategy(QFont::NoAntialias);
    applyFlag(font.bold, result, &QFont::setBold);
    applyFlag(font.italic, result, &QFont::setItalic);
    applyFlag(font.underline, result, &QFont::setUnderline);
    return result;
}

void paintSample(QPainter& painter, const Sample& sample)
{
    // Saving and restoring the painter keeps the render hints and pen changed below from reaching
    // the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    if (!sample.picture.isNull()) {
        const QImage block = logoBlock(sample.picture);
        // A positive size stretches the block into that rectangle (zoom views); otherwise it is
        // drawn at its own size.
        if (sample.logoWidth > 0 && sample.logoHeight > 0)
            painter.drawImage(QRect(sample.logoLeft, sample.logoTop, sample.logoWidth, sample.logoHeight), block);
        else
            painter.drawImage(QPoint(sample.logoLeft, sample.logoTop), block);
    }

    // A flag that is neither on nor off keeps the style the line before had.
    QFont font;
    // All styles start off, so a first line whose flags are neither on nor off draws plain.
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (std::size_t index = 0; index < sample.lines.size(); ++index) {
        const SampleLine& line = sample.lines[index];
        // The font is built even for an empty line, so its styles still pass to the next line.
        font = sampleQFont(line.font, font);
        if (line.text.isEmpty())
            continue;
        painter.setPen(sample.greyed[index] ? QColor(128, 128, 128) : QColor(Qt::black));
        painter.setFont(font);
        // drawText places the baseline, so adding the ascent puts the cell top at line.top: top 40
        // and ascent 26 give baseline 66.
        const int ascent = painter.fontMetrics().ascent();
        painter.drawText(QPoint(line.left, line.top + ascent), line.text);
    }
    painter.restore();
}

QImage renderSample(const Sample& sample, double scale)
{
    // For example, scale 2 gives 576 x 260 dots.
    QImage image(static_cast<int>(std::lround(kSampleWidth * scale)),
                 static_cast<int>(std::lround(kSampleHeight * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSample(painter, sample);
    // Painting is ended before the image is returned while the painter is still live.
    painter.end();
    return image;
}

} // namespace composer
