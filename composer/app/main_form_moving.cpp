// Moving the selected item: one dot at a time with the arrow buttons or
// Shift and an arrow key, or freely by dragging with the left button. The
// item mover does the moving; the window hides its marker and frames when a
// drag starts.
#include <QLabel>

#include "composer/app/canvas.h"
#include "composer/app/quorvel_main_form.h"

namespace composer {

void QuorvelMainForm::itemMouseDown(int itemNumber, const MouseInput& input)
{
    if (!m_mover->mouseDown(itemNumber, input.button, input.x, input.y))
        return;
    m_image6->hide();
    if (itemNumber == item::Logo) {
        m_image1->setFramed(false);
    } else {
        for (LineItem* label : m_lines)
            label->setFramed(false);
    }
}

} // namespace composer
