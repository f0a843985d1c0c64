#pragma once
// The 288 x 130-dot logo sample as the user arranges it, and the one routine
// that paints it. The main window's canvas, the zoom views and the save all
// paint through paintSample, so what the user sees is what is measured and
// saved.
//
// A Sample is a value built on demand from the window's items and the fonts
// of the module state (sampleFonts); it is not a second copy of either.
// Positions and sizes are pixels of the view it is painted for: sample dots
// at 1X, scaled and rounded down in a zoom view.
//
// Text is drawn without antialiasing at a pixel size of points x 96 / 72 and
// from the top of the character cell, so the same sample gives the same dots
// on every screen.
#include <array>

#include <QImage>
#include <QString>

#include "composer/core/qj_state.h"

class QPainter;

namespace composer {

constexpr int kSampleWidth = 288;
constexpr int kSampleHeight = 130;
constexpr int kPictureBlock = 100;  // the logo picture's dots come from its top-left 100 x 100

// &HC6C6FF in a library picture is background and becomes white.
constexpr Colour kPictureBackground = 0xC6C6FF;

struct SampleFont {
    QString name;
    double pointSize = 0;  // points as drawn in this view
    int bold = style::Off;
    int italic = style::Off;
    int underline = style::Off;
};

struct SampleLine {
    QString text;  // the line's entry box text; empty draws nothing
    int left = 0;
    int top = 0;
    SampleFont font;
};

struct Sample {
    // The logo picture as selected into the sample (not the preview of the
    // file last clicked). Null when the sample has no logo (after "Cancel").
    QImage picture;
    int logoLeft = 16;
    int logoTop = 16;
    // The logo's size in the view; 0 paints the picture at its own size
    // (1X). A zoom view stretches it to its scaled size.
    int logoWidth = 0;
    int logoHeight = 0;
    std::array<SampleLine, kLineCount> lines{
        SampleLine{{}, 16, 40, {}}, SampleLine{{}, 16, 72, {}}, SampleLine{{}, 16, 96, {}}};
    // Lines drawn in grey instead of black: the lines a zoom view shows as
    // not being edited. Never set in a sample that is measured or saved.
    std::array<bool, kLineCount> greyed{};
};

// The fonts of the three lines from the module state, for a view of the
// given scale: point size = the 1X size at scale 1, else the whole part of
// the 1X size x scale.
std::array<SampleFont, kLineCount> sampleFonts(const QjState& qj, double scale = 1.0);

// A sample with the start-up positions and the state's 1X fonts.
Sample initialSample(const QjState& qj);

// The QFont a line is drawn with (pixel size, no antialiasing, styles);
// base carries the styles of the line before, for flags that are neither
// on nor off.
QFont sampleQFont(const SampleFont& font, const QFont& base);

// Paints the sample onto whatever the painter draws on, which the caller has
// cleared to white: the logo block from (logoLeft, logoTop), clipped by the
// device, then lines 1 to 3 in black without background.
void paintSample(QPainter& painter, const Sample& sample);

// A white image of 288 x 130 dots times scale (Format_RGB32) with the
// sample painted on it.
QImage renderSample(const Sample& sample, double scale = 1.0);

} // namespace composer
