#include "composer/core/zoom.h"

#include <cmath>

namespace composer {
namespace {

constexpr double kScales[kViewCount] = {1.0, 1.5, 2.0, 2.5, 3.0};
// Ratios as decimal numbers, not fractions: a step and its way back are not
// exact inverses, and each step rounds its products down.
constexpr double kUpRatios[kViewCount - 1] = {1.5, 1.334, 1.25, 1.2};        // from views 0 to 3
constexpr double kDownRatios[kViewCount - 1] = {0.667, 0.75, 0.8, 0.8334};   // from views 1 to 4

} // namespace

double viewScale(int view)
{
    return view >= 0 && view < kViewCount ? kScales[view] : 1.0;
}

ZoomStep zoomStep(int fromView, bool zoomIn)
{
    ZoomStep step;
    step.from = fromView;
    if (zoomIn && fromView >= 0 && fromView < kViewCount - 1) {
        step.to = fromView + 1;
        step.ratio = kUpRatios[fromView];
        step.setsCharset = true;
        step.copiesPictures = true;
    } else if (!zoomIn && fromView > 0 && fromView < kViewCount) {
        step.to = fromView - 1;
        step.ratio = kDownRatios[fromView - 1];
    } else {
        step.to = fromView;
    }
    step.fontFactor = viewScale(step.to);
    return step;
}

int scaledValue(int value, double ratio)
{
    return static_cast<int>(std::floor(static_cast<double>(value) * ratio));
}

int zoomPointSize(double pointSizeAt1X, double fontFactor)
{
    return static_cast<int>(std::floor(pointSizeAt1X * fontFactor));
}

bool screenWideEnough(long long screenWidthTwips, int twipsPerPixX, int pixelsNeeded)
{
    return screenWidthTwips >= static_cast<long long>(twipsPerPixX) * pixelsNeeded;
}

} // namespace composer
