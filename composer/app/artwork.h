#pragma once
// The composer's pictures, drawn in code: the looks of the style buttons, the
// history button, the arrow buttons, the help button, the selection marker
// and the main window's background. Each function returns a fresh pixmap of
// the size the window places it at.
#include <QPixmap>
#include <QSize>

namespace composer {

enum class StyleLetter { Bold, Italic, Underline };

// 25 x 25: the letter on a raised face (off) or on a pressed, dotted face (on).
QPixmap styleButtonPicture(StyleLetter letter, bool on);

enum class HistoryLook { Ready, Pressed, Unavailable };

// 25 x 25: an arrow pointing back, ready, pressed or greyed.
QPixmap historyButtonPicture(HistoryLook look);

enum class ArrowDirection { Up, Right, Down, Left };

// 25 x 25: the arrow of a nudge button.
QPixmap arrowPicture(ArrowDirection direction);

// The help button's face at the given size.
QPixmap helpButtonPicture(QSize size);

// 32 x 32: the marker that points at a newly placed item's top-left corner,
// which lies at its centre.
QPixmap markerPicture();

// The main window's background at the given size.
QPixmap mainWindowBackground(QSize size);

// A zoom view's background at the given size: the main window's colours
// without its panels.
QPixmap zoomWindowBackground(QSize size);

} // namespace composer
