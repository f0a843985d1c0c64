#pragma once
// The composer's pictures, drawn in code: the looks of the style buttons, the
// history button, the arrow buttons, the help button, the selection marker
// and the main window's background. Each function returns a fresh pixmap of
// the size the window places it at; the looks drawn with a font also come as
// images, which any thread may draw.
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace composer {

enum class StyleLetter { Bold, Italic, Underline };

// 25 x 25: the letter on a raised face (off) or on a pressed, dotted face (on).
QPixmap styleButtonPicture(StyleLetter letter, bool on);
QImage styleButtonImage(StyleLetter letter, bool on);

enum class HistoryLook { Ready, Pressed, Unavailable };

// 25 x 25: an arrow pointing back, ready, pressed or greyed.
QPixmap historyButtonPicture(HistoryLook look);

enum class ArrowDirection { Up, Right, Down, Left };

// 25 x 25: the arrow of a nudge button.
QPixmap arrowPicture(ArrowDirection direction);

// The help button's face at the given size.
QPixmap helpButtonPicture(QSize size);
QImage helpButtonImage(QSize size);

// 32 x 32: the marker that points at a newly placed item's top-left corner,
// which lies at its centre.
QPixmap markerPicture();

// The main window's background at the given size, as a pixmap or as an
// image of the given format.
QPixmap mainWindowBackground(QSize size);
QImage mainWindowBackgroundImage(QSize size, QImage::Format format);

// The format of an opaque pixmap on this screen: an image of it turns into a
// pixmap as it is. Only where pixmaps can be made (the window thread).
QImage::Format opaquePixmapFormat();

// A zoom view's background at the given size: the main window's colours
// without its panels.
QPixmap zoomWindowBackground(QSize size);

} // namespace composer
