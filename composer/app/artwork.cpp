#include "composer/app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace composer {
namespace {

constexpr int kButtonSide = 25;

const QColor kFace(212, 208, 200);
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kDark(64, 64, 64);

// A square button face with a two-pixel bevel, raised or pressed.
void drawFace(QPainter& painter, int side, bool pressed)
{
    painter.fillRect(0, 0, side, side, kFace);
    QColor topLeft = pressed ? kDark : kLight;
    QColor bottomRight = pressed ? kLight : kDark;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, side - 1, 0);
    painter.drawLine(0, 0, 0, side - 1);
    painter.setPen(bottomRight);
    painter.drawLine(0, side - 1, side - 1, side - 1);
    painter.drawLine(side - 1, 0, side - 1, side - 1);
    painter.setPen(pressed ? kShadow : kFace.lighter(110));
    painter.drawLine(1, 1, side - 2, 1);
    painter.drawLine(1, 1, 1, side - 2);
    painter.setPen(pressed ? kFace.lighter(110) : kShadow);
    painter.drawLine(1, side - 2, side - 2, side - 2);
    painter.drawLine(side - 2, 1, side - 2, side - 2);
}

// The dotted face of a button that is on: every other dot light.
void drawDots(QPainter& painter, int side)
{
    painter.setPen(kLight);
    for (int y = 2; y < side - 2; ++y)
        for (int x = 2 + (y % 2); x < side - 2; x += 2)
            painter.drawPoint(x, y);
}

// A face for a fixed Latin caption: every letter is in the face itself, so
// no list of fallback faces is worked out for it.
QFont captionFont(const char* family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QPixmap blankPixmap(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The form a transparent pixmap takes, so that a picture drawn into an image
// (on any thread) looks the same as one drawn into a pixmap.
QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The windows' background colours, top to bottom.
void fillWithGradient(QPaintDevice& device)
{
    QPainter painter(&device);
    QLinearGradient gradient(0, 0, 0, device.height());
    gradient.setColorAt(0, QColor(232, 238, 246));
    gradient.setColorAt(1, QColor(200, 212, 230));
    painter.fillRect(0, 0, device.width(), device.height(), gradient);
}

} // namespace

QImage styleButtonImage(StyleLetter letter, bool on)
{
    QImage image = blankImage({kButtonSide, kButtonSide});
    QPainter painter(&image);
    drawFace(painter, kButtonSide, on);
    if (on)
        drawDots(painter, kButtonSide);
    QFont font = captionFont("DejaVu Serif", 16);
    font.setBold(letter == StyleLetter::Bold);
    font.setItalic(letter == StyleLetter::Italic);
    font.setUnderline(letter == StyleLetter::Underline);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const char* text = letter == StyleLetter::Bold ? "B" : letter == StyleLetter::Italic ? "I" : "U";
    QRect area(0, 0, kButtonSide, kButtonSide);
    painter.drawText(on ? area.translated(1, 1) : area, Qt::AlignCenter, text);
    return image;
}

QPixmap styleButtonPicture(StyleLetter letter, bool on)
{
    return QPixmap::fromImage(styleButtonImage(letter, on));
}

QPixmap historyButtonPicture(HistoryLook look)
{
    QPixmap pixmap = blankPixmap({kButtonSide, kButtonSide});
    QPainter painter(&pixmap);
    bool pressed = look == HistoryLook::Pressed;
    drawFace(painter, kButtonSide, pressed);
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF offset = pressed ? QPointF(1, 1) : QPointF(0, 0);
    // A curved arrow turning back to the left.
    QPainterPath path;
    path.moveTo(QPointF(18, 18) + offset);
    path.cubicTo(QPointF(19, 8) + offset, QPointF(12, 7) + offset, QPointF(9, 9) + offset);
    QColor ink = look == HistoryLook::Unavailable ? kShadow : QColor(0, 64, 160);
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({QPointF(4, 10) + offset, QPointF(11, 4.5) + offset, QPointF(11.5, 14) + offset}));
    return pixmap;
}

QPixmap arrowPicture(ArrowDirection direction)
{
    QPixmap pixmap = blankPixmap({kButtonSide, kButtonSide});
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kButtonSide / 2.0, kButtonSide / 2.0);
    painter.rotate(90.0 * static_cast<int>(direction));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Drawn pointing up, then turned.
    painter.drawPolygon(QPolygonF({QPointF(0, -9), QPointF(8, 0), QPointF(3, 0), QPointF(3, 9), QPointF(-3, 9),
                                   QPointF(-3, 0), QPointF(-8, 0)}));
    return pixmap;
}

QImage helpButtonImage(QSize size)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF area(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(120, 170, 230));
    gradient.setColorAt(1, QColor(40, 90, 170));
    painter.setBrush(gradient);
    painter.setPen(QColor(20, 50, 110));
    painter.drawRoundedRect(area, 5, 5);
    QFont font = captionFont("DejaVu Sans", qMax(8, size.height() - 9));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, "Help");
    return image;
}

QPixmap helpButtonPicture(QSize size)
{
    return QPixmap::fromImage(helpButtonImage(size));
}

QPixmap markerPicture()
{
    QPixmap pixmap = blankPixmap({32, 32});
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // An arrow from the upper left whose tip rests on the centre, where the
    // marked item's corner lies.
    painter.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 3), QPointF(13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawPolygon(QPolygonF({QPointF(16, 16), QPointF(7, 13.5), QPointF(13.5, 7)}));
    return pixmap;
}

QImage::Format opaquePixmapFormat()
{
    return QPixmap(1, 1).toImage().format();
}

QPixmap zoomWindowBackground(QSize size)
{
    QPixmap pixmap(size);
    fillWithGradient(pixmap);
    return pixmap;
}

QImage mainWindowBackgroundImage(QSize size, QImage::Format format)
{
    QImage image(size, format);
    fillWithGradient(image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 165, 190));
    painter.setBrush(QColor(255, 255, 255, 90));
    // Panels behind the picture library, the sample with its rates, and the
    // text lines.
    painter.drawRoundedRect(QRectF(6.5, 80.5, 316, 224), 8, 8);
    painter.drawRoundedRect(QRectF(324.5, 32.5, 306, 272), 8, 8);
    painter.drawRoundedRect(QRectF(6.5, 334.5, 336, 134), 8, 8);
    return image;
}

QPixmap mainWindowBackground(QSize size)
{
    return QPixmap::fromImage(mainWindowBackgroundImage(size, opaquePixmapFormat()));
}

} // namespace composer
