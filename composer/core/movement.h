#pragma once
// Moving the items of the sample: the movable test, one-dot nudges by arrow
// button or Shift+arrow key, and the drag arithmetic from mouse positions in
// twips (15 to the dot) to item positions, with each view's limits.
//
// Positions are whole dots of the view's canvas, origin top left. Nudges are
// not limited; a drag clamps only the axis it moves along.
#include <optional>

#include <QPoint>
#include <QString>

#include "composer/core/qj_state.h"

namespace composer {

constexpr int kDragTwipsPerDot = 15;  // fixed, whatever the screen

// The nearest whole number, halves to even (the platform's rounding of
// positions and mouse coordinates).
int roundHalfEven(double value);

// Item k may move when it is the selected item and has content: the logo
// with a picture on the canvas, a text line with a non-empty caption.
bool isMovable(int itemNumber, int SelItem, bool logoHasPicture, const QString& lineCaption);

enum class Nudge { Up, Right, Down, Left };

// Window key codes of the arrow keys.
namespace key {
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
} // namespace key

// Shift-state bits of a key event.
namespace shift {
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
} // namespace shift

// The nudge a key gives: an arrow key with the shift state exactly Shift.
std::optional<Nudge> nudgeForKey(int keyCode, int shiftState);

// The position one dot further in the nudge's direction.
QPoint nudged(QPoint position, Nudge nudge);

// Smallest and largest left and top a drag leaves an item at.
struct DragLimits {
    int minLeft = 0;
    int maxLeft = 0;
    int minTop = 0;
    int maxTop = 0;
};

// view 0 is the main window (1X), 1 to 4 the zoom windows Sub1 to Sub4.
DragLimits dragLimits(int view, int itemNumber);

// Whole dots of a pointer displacement in twips: whole(x - x0) / 15 rounded
// towards minus infinity (+1 to +14 twips give 0, -1 to -15 give -1).
int dragDelta(double x, double x0);

// A drag step: the item's new position for the pointer at (x, y) twips within
// the item, the drag having started at (x0, y0). Only an axis that moved a
// whole dot is written, clamped to the limits; the other keeps its value.
QPoint dragStep(QPoint position, double x, double y, int x0, int y0, const DragLimits& limits);

} // namespace composer
