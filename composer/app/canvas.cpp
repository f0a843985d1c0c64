/*
 * Implements the canvas: a Surface widget that repaints the whole sample from a callback at a
 * fixed scale, and item widgets on it that draw only optional frames and turn Qt mouse events into
 * MouseInput signals in twips. Any move, resize or enable change of an item asks the surface to
 * repaint, because the sample is built from the items' state. The Canvas wraps the surface in a
 * one-pixel frame or a two-line sunken border.
 */
#include "composer/app/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/twips.h"

namespace composer {
namespace {

// Packs Qt's button flags into the bits MouseInput uses; for example, left and middle held
// together give 1 | 4 = 5.
int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Same packing for the modifiers: Shift 1, Ctrl 2, Alt 4, so Shift with Alt gives 5.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

MouseInput inputOf(const QMouseEvent* event, int button)
{
    // The position is relative to the item that got the event, converted from pixels to twips with
    // the platform's factor.
    QPointF at = event->position() * platform::kTwipsPerPixel;
    return {button, shiftOf(event->modifiers()), at.x(), at.y()};
}

// The surface paints the sample; the items above it paint only frames.
class Surface : public QWidget {
public:
    Surface(std::function<Sample()> sampleShown, double scale, QWidget* parent)
        : QWidget(parent), m_sampleShown(std::move(sampleShown)), m_scale(scale)
    {
        // The surface is the sample size times the scale, rounded to whole pixels; at scale 2 it
        // is twice the sample's size on each side.
        setFixedSize(static_cast<int>(std::lround(kSampleWidth * scale)),
                     static_cast<int>(std::lround(kSampleHeight * scale)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Each paint renders the full sample anew from the callback, so it shows the items'
        // current places, captions and picture.
        painter.drawImage(0, 0, renderSample(m_sampleShown(), m_scale));
    }

private:
    std::function<Sample()> m_sampleShown;
    double m_scale;
};

} // namespace

CanvasItem::CanvasItem(int itemNumber, QWidget* surface) : QWidget(surface), m_itemNumber(itemNumber)
{
    // Lets the sample that the surface paints show through the item, which draws nothing but its
    // frame.
    setAttribute(Qt::WA_TranslucentBackground);
}

void CanvasItem::setFramed(bool framed)
{
    // An unchanged state needs no repaint.
    if (framed == m_framed)
        return;
    m_framed = framed;
    update();
}

void CanvasItem::setItemEnabled(bool enabled)
{
    setEnabled(enabled);
    // Setting the attribute from the flag also clears mouse transparency again when the item is
    // re-enabled.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void CanvasItem::paintEvent(QPaintEvent*)
{
    if (!m_framed)
        return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CanvasItem::mousePressEvent(QMouseEvent* event)
{
    // Press and release report only the button that changed; a move reports every button held.
    emit mouseDown(inputOf(event, buttonsOf(event->button())));
}

void CanvasItem::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove(inputOf(event, buttonsOf(event->buttons())));
}

void CanvasItem::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseUp(inputOf(event, buttonsOf(event->button())));
}

void CanvasItem::moveEvent(QMoveEvent*)
{
    // The surface paints the sample from the items' places.
    parentWidget()->update();
}

void CanvasItem::resizeEvent(QResizeEvent*)
{
    parentWidget()->update();
}

void CanvasItem::changeEvent(QEvent* event)
{
    // A zoom view draws its disabled lines greyed.
    if (event->type() == QEvent::EnabledChange)
        parentWidget()->update();
    QWidget::changeEvent(event);
}

LogoItem::LogoItem(QWidget* surface, bool stretched) : CanvasItem(item::Logo, surface), m_stretched(stretched)
{
    // Zero size until a picture arrives, so the item neither shows a frame nor catches the mouse.
    resize(0, 0); // no picture yet
}

void LogoItem::setPicture(const QImage& picture)
{
    m_picture = picture;
    // A null picture keeps the previous size, and a stretched item always keeps the size set on
    // it.
    if (!picture.isNull() && !m_stretched)
        resize(picture.size());
    // The surface paints the picture, so it is the surface that must repaint, not the item.
    parentWidget()->update();
}

LineItem::LineItem(int itemNumber, QSize box, QWidget* surface) : CanvasItem(itemNumber, surface)
{
    resize(box);
}

void LineItem::setLineFont(const SampleFont& font)
{
    m_font = font;
    parentWidget()->update();
}

void LineItem::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    parentWidget()->update();
}

Canvas::Canvas(std::function<Sample()> sampleShown, QWidget* parent, double scale, int border, QSize outerSize)
    : QWidget(parent), m_border(border)
{
    m_surface = new Surface(std::move(sampleShown), scale, this);
    m_surface->move(border, border);
    // expandedTo only enlarges: the canvas is never smaller than the surface plus the border on
    // both sides.
    setFixedSize(outerSize.expandedTo(m_surface->size() + QSize(2 * border, 2 * border)));
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A border under two pixels gets a single dark frame line instead of the sunken look.
    if (m_border < 2) {
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // Sunken: shadow above and left, light below and right, two lines deep.
    const QColor outer[] = {QColor(128, 128, 128), QColor(255, 255, 255)};
    const QColor inner[] = {QColor(64, 64, 64), QColor(212, 208, 200)};
    const QRect r = rect();
    // Depth 0 is the outermost ring of pixels and depth 1 the ring just inside it.
    for (int depth = 0; depth < 2; ++depth) {
        const QColor* colours = depth == 0 ? outer : inner;
        const int left = r.left() + depth, top = r.top() + depth;
        const int right = r.right() - depth, bottom = r.bottom() - depth;
        painter.setPen(colours[0]);
        painter.drawLine(left, top, right, top);
        painter.drawLine(left, top, left, bottom);
        painter.setPen(colours[1]);
        painter.drawLine(left, bottom, right, bottom);
        painter.drawLine(right, top, right, bottom);
    }
}

} // namespace composer
