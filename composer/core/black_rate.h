#pragma once
// The two shares of black dots that decide whether a logo may be saved: the
// black rate of the whole 288 x 130 sample, and the band rate of the darkest
// band of ten rows that begins at a row that is at least half black. The
// band rate protects the register's printer, so one solid band anywhere in
// the logo decides it, whatever lighter bands lie above. A dot counts
// black when it is dark as drawn (a dark grey or a palette's near-black
// included) or black in the logo bitmap the save stores: the binarizer
// turns the majority of a mostly dark sample white, and such a sample must
// read as the dark logo it is, a fully black one as 100 %.
#include <string>

#include <QImage>

#include "composer/core/qj_state.h"
#include "composer/core/sample.h"

namespace composer {

constexpr int kBandRows = 10;
constexpr double kBandShownFrom = 30;    // the rate box names the band rate from this rate on
constexpr double kBlackRateLimit = 34;   // a save needs BlackRate <= 34 ...
constexpr double kBandRateLimit = 50;    // ... and BandRate <= 50

struct Rates {
    double black = 0;  // BlackRate, percent
    double band = 0;   // BandRate, percent
};

// Rates of a rendered 288 x 130 sample (a larger
// image is measured over its top-left 288 x 130 dots; dots beyond a smaller
// one count as white).
Rates measureRates(const QImage& sample);

// v -> floor(v x 100 + 0.995) / 100: up to the next hundredth unless the
// rest is below 0.005 hundredths.
double roundRate(double value);

// A number as the composer writes it: a leading blank for 0 or more, "."
// as decimal point, no leading zero, no trailing zeros, 15 significant
// digits (0.5 -> " .5", 34 -> " 34").
std::string numberText(double value);

// " 34%" while the band rate is below 30, else " 34%( 100%)".
std::string rateText(const Rates& rates);

struct DrawnSample {
    QImage image;      // the off-screen sample, 288 x 130
    Rates rates;
    std::string text;  // for the rate box
};

// Renders the sample at 1X, measures it and stores the rates in the state
// (BlackRate, BandRate).
DrawnSample DrawSample(QjState& qj, const Sample& sample);

} // namespace composer
