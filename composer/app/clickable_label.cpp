/*
 * Tracks a left-button press and emits clicked only when a left release follows inside the label.
 */
#include "composer/app/clickable_label.h"

#include <QMouseEvent>

namespace composer {

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click; the flag resets on every release, so a
    // release without a press never clicks.
    bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace composer
