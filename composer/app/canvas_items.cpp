/*
 * Looks up a view's item by number: the logo by its own number, the text lines through lineOfItem.
 */
#include "composer/app/canvas_items.h"

namespace composer {

CanvasItem* CanvasItems::item(int itemNumber) const
{
    if (itemNumber == item::Logo)
        return m_logo;
    return m_lines[static_cast<std::size_t>(lineOfItem(itemNumber))];
}

} // namespace composer
