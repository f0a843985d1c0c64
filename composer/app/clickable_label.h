#pragma once
// A label, or an image with no text, that reports a click: a left-button
// press and release within it, as the composer's selectors and image buttons
// are used.
#include <QLabel>

namespace composer {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace composer
