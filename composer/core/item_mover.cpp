/*
 * Connects the movement rules to one view. isMovable gathers the content facts from MovableItems,
 * and nudges move the item without limits. A drag stores its press point in QjState on mouseDown,
 * steps from that point on each mouseMove, and ends on mouseUp.
 */
#include "composer/core/item_mover.h"

namespace composer {

bool ItemMover::isMovable(int itemNumber) const
{
    // Numbers outside Logo to Line3 are refused before lineOfItem sees them.
    if (itemNumber < item::Logo || itemNumber > item::Line3)
        return false;
    // The logo has no caption, so it passes an empty one.
    const QString caption = itemNumber == item::Logo ? QString() : m_items.lineCaption(lineOfItem(itemNumber));
    return composer::isMovable(itemNumber, m_qj.SelItem, m_items.logoHasPicture(), caption);
}

void ItemMover::nudge(Nudge nudge)
{
    // Each item in turn; the movable test lets at most one through.
    for (int itemNumber = item::Logo; itemNumber <= item::Line3; ++itemNumber)
        if (isMovable(itemNumber))
            m_items.moveItem(itemNumber, nudged(m_items.itemPosition(itemNumber), nudge));
}

void ItemMover::keyDown(int keyCode, int shiftState)
{
    if (auto keyNudge = nudgeForKey(keyCode, shiftState))
        nudge(*keyNudge);
}

bool ItemMover::mouseDown(int itemNumber, int button, double x, double y)
{
    if (button != kLeftButton || !isMovable(itemNumber))
        return false;
    m_qj.DragItem = itemNumber;
    m_qj.DragX0 = roundHalfEven(x);
    m_qj.DragY0 = roundHalfEven(y);
    return true;
}

void ItemMover::mouseMove(int itemNumber, int buttons, double x, double y)
{
    // Only the item whose press started the drag moves. DragX0 and DragY0 stay at the press point,
    // and dragStep measures each move from there.
    if (buttons != kLeftButton || !isMovable(itemNumber) || m_qj.DragItem != itemNumber)
        return;
    m_items.moveItem(itemNumber, dragStep(m_items.itemPosition(itemNumber), x, y, m_qj.DragX0, m_qj.DragY0,
                                          dragLimits(m_view, itemNumber)));
}

void ItemMover::mouseUp(int itemNumber, int button)
{
    if (button == kLeftButton && isMovable(itemNumber))
        m_qj.DragItem = item::None;
}

} // namespace composer
