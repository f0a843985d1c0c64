#pragma once
// A view's canvas items (Image1, Label1 to Label3) as the item mover sees
// them; the main window and every zoom view hand theirs to their mover.
#include <array>

#include "composer/app/canvas.h"
#include "composer/core/item_mover.h"

namespace composer {

class CanvasItems final : public MovableItems {
public:
    CanvasItems(LogoItem* logo, const std::array<LineItem*, kLineCount>& lines) : m_logo(logo), m_lines(lines) {}

    CanvasItem* item(int itemNumber) const;

    QPoint itemPosition(int itemNumber) const override { return item(itemNumber)->pos(); }
    void moveItem(int itemNumber, QPoint position) override { item(itemNumber)->move(position); }
    bool logoHasPicture() const override { return m_logo->holdsPicture(); }
    QString lineCaption(int line) const override { return m_lines[static_cast<std::size_t>(line)]->caption(); }

private:
    LogoItem* m_logo;
    std::array<LineItem*, kLineCount> m_lines;
};

} // namespace composer
