#pragma once
// ItemMover: how the selected item of a view moves, the same for the main
// window and every zoom view. It decides which item may move, applies the
// one-dot nudges of the arrow buttons and Shift+arrow keys, and runs a drag
// from the items' mouse handlers within the view's limits, keeping the drag
// state (DragItem, DragX0, DragY0) in the module state.
//
// It neither draws nor knows the marker or the frames: a window learns from
// mouseDown that a drag started and hides what it shows around the item.
#include <QPoint>
#include <QString>

#include "composer/core/movement.h"
#include "composer/core/qj_state.h"

namespace composer {

// The four items of one view as the mover sees them; positions in the
// view's canvas dots.
class MovableItems {
public:
    virtual QPoint itemPosition(int itemNumber) const = 0;
    virtual void moveItem(int itemNumber, QPoint position) = 0;
    // What the movable test asks of the content: a picture on the canvas,
    // a text line's caption (line 0 to 2).
    virtual bool logoHasPicture() const = 0;
    virtual QString lineCaption(int line) const = 0;

protected:
    ~MovableItems() = default;
};

// Mouse buttons as the item handlers get them.
constexpr int kLeftButton = 1;

class ItemMover {
public:
    // view 0 is the main window, 1 to 4 the zoom views; it picks the drag
    // limits. The state and the items outlive the mover.
    ItemMover(QjState& qj, int view, MovableItems& items) : m_qj(qj), m_view(view), m_items(items) {}

    // The selected item with content.
    bool isMovable(int itemNumber) const;

    // One dot for the movable item, without limits.
    void nudge(Nudge nudge);
    // A key the window saw before its controls: Shift+arrow nudges.
    void keyDown(int keyCode, int shiftState);

    // Pointer positions are twips from the item's top-left corner. True
    // when the press starts a drag of the item.
    bool mouseDown(int itemNumber, int button, double x, double y);
    // buttons: the buttons held; only the left one alone drags.
    void mouseMove(int itemNumber, int buttons, double x, double y);
    void mouseUp(int itemNumber, int button);

private:
    QjState& m_qj;
    const int m_view;
    MovableItems& m_items;
};

} // namespace composer
