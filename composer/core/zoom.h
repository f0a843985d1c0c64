#pragma once
// The arithmetic of the steps between the five views of the sample: the main
// window at 1X and the zoom windows Sub1 to Sub4 at 1.5, 2, 2.5 and 3 times.
// Positions and sizes are carried from view to view, each step multiplying by
// its ratio in double precision and rounding towards minus infinity; point
// sizes are set afresh from the 1X sizes times the target's scale.
#include "composer/core/qj_state.h"

namespace composer {

constexpr int kViewCount = 5;  // view 0 is 1X, views 1 to 4 are Sub1 to Sub4

// The scale of a view (1, 1.5, 2, 2.5, 3).
double viewScale(int view);

struct ZoomStep {
    int from = 0;
    int to = 0;
    double ratio = 1;        // position ratio (1.5, 1.334, 1.25, 1.2 up; 0.8334, 0.8, 0.75, 0.667 down)
    double fontFactor = 1;   // the target's scale (the step down to 1X sets no fonts)
    bool setsCharset = false;     // zoom-in steps set the labels' character sets
    bool copiesPictures = false;  // zoom-in steps copy the logo and companion holders
};

// The step from a view one level up (zoomIn) or down; views 0 to 3 zoom in,
// 1 to 4 zoom out.
ZoomStep zoomStep(int fromView, bool zoomIn);

// floor(value x ratio), the product in double precision.
int scaledValue(int value, double ratio);

// The whole part of a 1X point size times the view's font factor.
int zoomPointSize(double pointSizeAt1X, double fontFactor);

// The screen-width checks of start-up (800) and of the step to 2.5X (1024):
// screen width in twips against twips per pixel x the pixels needed.
bool screenWideEnough(long long screenWidthTwips, int twipsPerPixX, int pixelsNeeded);

} // namespace composer
