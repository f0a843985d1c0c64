#pragma once
// Window places and sizes are designed in twips; they become pixels at a
// fixed 15 twips per pixel, so every window keeps its designed proportions
// whatever the screen.
namespace platform {

constexpr int kTwipsPerPixel = 15;

// Rounds towards minus infinity, as a drag's displacement is rounded.
constexpr int pixelsFromTwips(int twips)
{
    int quotient = twips / kTwipsPerPixel;
    return (twips % kTwipsPerPixel != 0 && twips < 0) ? quotient - 1 : quotient;
}

constexpr int twipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }

// Font sizes in points become pixel sizes at 96 dots per inch, so rendering
// does not depend on the screen's resolution.
constexpr double pixelSizeFromPoints(double points) { return points * 96.0 / 72.0; }

} // namespace platform
