/*
 * Holds the movement rules that ItemMover applies, the same for every view. They decide which item
 * may move and which Shift+arrow key nudges which way. They also give each view's drag limits and
 * turn a pointer offset in twips into a whole-dot step clamped to those limits. Apart from
 * roundHalfEven's use of the rounding mode, each result depends only on the arguments.
 */
#include "composer/core/movement.h"

#include <cmath>

namespace composer {

int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is to nearest,
    // halves to even, unless someone changed it.
    return static_cast<int>(std::nearbyint(value));
}

bool isMovable(int itemNumber, int SelItem, bool logoHasPicture, const QString& lineCaption)
{
    // Only the selected item may move; the logo then needs a picture and a line a caption, and any
    // other number is refused.
    if (itemNumber != SelItem)
        return false;
    if (itemNumber == item::Logo)
        return logoHasPicture;
    return itemNumber >= item::Line1 && itemNumber <= item::Line3 && !lineCaption.isEmpty();
}

std::optional<Nudge> nudgeForKey(int keyCode, int shiftState)
{
    // Exactly Shift: Shift held with another modifier does not nudge.
    if (shiftState != shift::Shift)
        return std::nullopt;
    switch (keyCode) {
    case key::Up: return Nudge::Up;
    case key::Right: return Nudge::Right;
    case key::Down: return Nudge::Down;
    case key::Left: return Nudge::Left;
    default: return std::nullopt;
    }
}

QPoint nudged(QPoint position, Nudge nudge)
{
    switch (nudge) {
    case Nudge::Up: return position + QPoint(0, -1);
    case Nudge::Right: return position + QPoint(1, 0);
    case Nudge::Down: return position + QPoint(0, 1);
    case Nudge::Left: return position + QPoint(-1, 0);
    }
    // Reached only for a value outside the four nudges, which leaves the position as it is.
    return position;
}

DragLimits dragLimits(int view, int itemNumber)
{
    // Bottom limits per item (logo, line 1, line 2, line 3) and right limit
    // of each view. The main window keeps the logo 8 dots off the edges.
    struct ViewLimits {
        int right;
        int bottom[4];
    };
    static constexpr ViewLimits kViews[] = {
        {0, {100, 120, 130, 120}},  // main window: rights below
        {420, {185, 185, 185, 185}},
        {560, {250, 250, 250, 250}},
        {710, {310, 320, 310, 310}},
        {850, {380, 380, 390, 390}},
    };
    // An unknown view or item gets value-initialised limits.
    if (view < 0 || view >= int(std::size(kViews)) || itemNumber < item::Logo || itemNumber > item::Line3)
        return {};
    const ViewLimits& limits = kViews[view];
    const int bottom = limits.bottom[itemNumber - item::Logo];
    // The main window's row has a right limit of 0; its right limits are set here instead, 272 for
    // the logo and 280 for the lines.
    if (view == 0) {
        if (itemNumber == item::Logo)
            return {8, 272, 8, bottom};
        return {0, 280, 0, bottom};
    }
    return {0, limits.right, 0, bottom};
}

int dragDelta(double x, double x0)
{
    const int twips = roundHalfEven(x - x0);
    const int quotient = twips / kDragTwipsPerDot;
    // Rounds toward minus infinity: twips of -1 give quotient 0 with a remainder, hence -1 dot,
    // while +1 gives 0. Any leftward or upward pull therefore starts a step.
    return (twips % kDragTwipsPerDot != 0 && twips < 0) ? quotient - 1 : quotient;
}

namespace {

int clamp(int value, int smallest, int largest)
{
    // When smallest exceeds largest, largest wins.
    if (value <= smallest)
        value = smallest;
    if (value >= largest)
        value = largest;
    return value;
}

} // namespace

QPoint dragStep(QPoint position, double x, double y, int x0, int y0, const DragLimits& limits)
{
    const int dx = dragDelta(x, x0);
    const int dy = dragDelta(y, y0);
    QPoint result = position;
    // An axis with no step keeps its position even when that position lies outside the limits, as
    // unlimited nudges can leave it.
    if (dx != 0)
        result.setX(clamp(position.x() + dx, limits.minLeft, limits.maxLeft));
    if (dy != 0)
        result.setY(clamp(position.y() + dy, limits.minTop, limits.maxTop));
    return result;
}

} // namespace composer
