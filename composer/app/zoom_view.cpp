// A zoom view's handlers: selecting an item and closing. Nudges and drags
// go to the view's item mover.
#include <QCloseEvent>
#include <QPushButton>

#include "composer/app/artwork.h"
#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/canvas_items.h"
#include "composer/app/clickable_label.h"
#include "composer/app/zoom_view.h"

namespace composer {

ZoomView::~ZoomView() = default;

LineItem* ZoomView::lineItem(int line) const
{
    return line >= 0 && line < kLineCount ? m_lines[static_cast<std::size_t>(line)] : nullptr;
}

void ZoomView::setPictures(const QImage& companion, const QImage& picture)
{
    m_picture4 = companion;
    m_picture5 = picture;
}

void ZoomView::showSelection(int selectedItem)
{
    for (std::size_t i = 0; i < m_selectors.size(); ++i)
        setBackColour(m_selectors[i], BackColour::ButtonFace);
    if (selectedItem >= item::Logo && selectedItem <= item::Line3)
        setBackColour(m_selectors[static_cast<std::size_t>(selectedItem - item::Logo)], BackColour::Highlight);
    m_image1->setItemEnabled(false);
    for (LineItem* label : m_lines)
        label->setItemEnabled(false);
    if (selectedItem >= item::Logo && selectedItem <= item::Line3)
        m_canvasItems->item(selectedItem)->setItemEnabled(true);
    m_canvas->surface()->update();
}

Sample ZoomView::sampleShown() const
{
    Sample sample;
    // The picture is stretched to the item; an item of no size shows nothing.
    if (m_image1->width() > 0 && m_image1->height() > 0)
        sample.picture = m_image1->picture();
    sample.logoLeft = m_image1->x();
    sample.logoTop = m_image1->y();
    sample.logoWidth = m_image1->width();
    sample.logoHeight = m_image1->height();
    for (std::size_t line = 0; line < kLineCount; ++line) {
        const LineItem* label = m_lines[line];
        sample.lines[line] = {label->caption(), label->x(), label->y(), label->lineFont()};
        sample.greyed[line] = !label->isEnabled();
    }
    return sample;
}

// Sub1 is built hidden while the main window starts: a background of the
// window's size, drawn then, would hold up the main window's first paint.
void ZoomView::showEvent(QShowEvent* event)
{
    if (!m_backgroundDrawn) {
        QPalette background = palette();
        background.setBrush(QPalette::Window, zoomWindowBackground(size()));
        setPalette(background);
        setAutoFillBackground(true);
        m_backgroundDrawn = true;
    }
    QWidget::showEvent(event);
}

void ZoomView::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once; nothing is asked or saved, and what
    // was arranged here and not yet carried down to 1X is lost.
    event->accept();
    emit programEnded();
}

void ZoomView::selectItem(int itemNumber)
{
    m_qj.SelItem = itemNumber;
    for (std::size_t i = 0; i < m_selectors.size(); ++i)
        setBackColour(m_selectors[i],
                      int(i) == itemNumber - item::Logo ? BackColour::Highlight : BackColour::ButtonFace);
    m_image1->setItemEnabled(itemNumber == item::Logo);
    for (std::size_t line = 0; line < kLineCount; ++line)
        m_lines[line]->setItemEnabled(itemNumber == item::Line1 + int(line));
    // While a text line is edited the companion stands in the logo's place;
    // an empty holder empties the canvas logo.
    m_image1->setPicture(itemNumber == item::Logo ? m_picture5 : m_picture4);
    m_canvas->surface()->update();
}

} // namespace composer
