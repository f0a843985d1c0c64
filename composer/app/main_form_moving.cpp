// Moving the selected item: one dot at a time with the arrow buttons or
// Shift and an arrow key, or freely by dragging with the left button.
#include <QLabel>

#include "composer/app/canvas.h"
#include "composer/app/quorvel_main_form.h"

namespace composer {
namespace {

constexpr int kMainView = 0; // the drag limits of the 1X window
constexpr int kLeftButton = 1;

} // namespace

QWidget* QuorvelMainForm::itemControl(int itemNumber) const
{
    if (itemNumber == item::Logo)
        return m_image1;
    return m_lines[static_cast<std::size_t>(lineOfItem(itemNumber))];
}

bool QuorvelMainForm::isItemMovable(int itemNumber) const
{
    QString caption = itemNumber == item::Logo ? QString() : m_lines[static_cast<std::size_t>(lineOfItem(itemNumber))]->caption();
    return isMovable(itemNumber, m_qj.SelItem, m_image1->holdsPicture(), caption);
}

void QuorvelMainForm::nudgeItems(Nudge nudge)
{
    for (int itemNumber = item::Logo; itemNumber <= item::Line3; ++itemNumber) {
        if (!isItemMovable(itemNumber))
            continue;
        QWidget* control = itemControl(itemNumber);
        control->move(nudged(control->pos(), nudge));
    }
}

void QuorvelMainForm::Form_KeyDown(int keyCode, int shiftState)
{
    if (auto nudge = nudgeForKey(keyCode, shiftState))
        nudgeItems(*nudge);
}

void QuorvelMainForm::itemMouseDown(int itemNumber, const MouseInput& input)
{
    if (input.button != kLeftButton || !isItemMovable(itemNumber))
        return;
    m_qj.DragItem = itemNumber;
    m_image6->hide();
    if (itemNumber == item::Logo) {
        m_image1->setFramed(false);
    } else {
        for (LineItem* label : m_lines)
            label->setFramed(false);
    }
    m_qj.DragX0 = roundHalfEven(input.x);
    m_qj.DragY0 = roundHalfEven(input.y);
}

void QuorvelMainForm::itemMouseMove(int itemNumber, const MouseInput& input)
{
    if (input.button != kLeftButton || !isItemMovable(itemNumber) || m_qj.DragItem != itemNumber)
        return;
    QWidget* control = itemControl(itemNumber);
    control->move(dragStep(control->pos(), input.x, input.y, m_qj.DragX0, m_qj.DragY0,
                           dragLimits(kMainView, itemNumber)));
}

void QuorvelMainForm::itemMouseUp(int itemNumber, const MouseInput& input)
{
    if (input.button == kLeftButton && isItemMovable(itemNumber))
        m_qj.DragItem = item::None;
}

} // namespace composer
