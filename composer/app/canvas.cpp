#include "composer/app/canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/twips.h"

namespace composer {
namespace {

int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

MouseInput inputOf(const QMouseEvent* event, int button)
{
    QPointF at = event->position() * platform::kTwipsPerPixel;
    return {button, shiftOf(event->modifiers()), at.x(), at.y()};
}

// The surface paints the sample; the items above it paint only frames.
class Surface : public QWidget {
public:
    Surface(std::function<Sample()> sampleShown, QWidget* parent)
        : QWidget(parent), m_sampleShown(std::move(sampleShown))
    {
        setFixedSize(kSampleWidth, kSampleHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, renderSample(m_sampleShown()));
    }

private:
    std::function<Sample()> m_sampleShown;
};

} // namespace

CanvasItem::CanvasItem(int itemNumber, QWidget* surface) : QWidget(surface), m_itemNumber(itemNumber)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CanvasItem::setFramed(bool framed)
{
    if (framed == m_framed)
        return;
    m_framed = framed;
    update();
}

void CanvasItem::setItemEnabled(bool enabled)
{
    setEnabled(enabled);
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

LogoItem::LogoItem(QWidget* surface) : CanvasItem(item::Logo, surface)
{
    resize(0, 0); // no picture yet
}

void LogoItem::setPicture(const QImage& picture)
{
    m_picture = picture;
    if (!picture.isNull())
        resize(picture.size());
    parentWidget()->update();
}

LineItem::LineItem(int itemNumber, QSize box, QWidget* surface) : CanvasItem(itemNumber, surface)
{
    resize(box);
}

void LineItem::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    parentWidget()->update();
}

Canvas::Canvas(std::function<Sample()> sampleShown, QWidget* parent) : QWidget(parent)
{
    // A one-pixel border around the surface.
    setFixedSize(kSampleWidth + 2, kSampleHeight + 2);
    m_surface = new Surface(std::move(sampleShown), this);
    m_surface->move(1, 1);
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace composer
