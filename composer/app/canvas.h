#pragma once
// The main window's canvas: a 288 x 130 surface, one pixel per dot of the
// printed logo, that shows the sample through the core's paint routine, with
// the items (the logo picture and three text lines) as transparent controls
// on top. The items hold what the window places on the sample (positions,
// the picture shown, the captions); they draw only their frames, and the
// surface paints the sample that the window builds from them.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "composer/core/sample.h"

namespace composer {

// A mouse event as the item handlers take it: the button that changed (down
// and up) or the buttons held (move), 1 left, 2 right, 4 middle; the shift
// state, 1 Shift, 2 Ctrl, 4 Alt; the position in twips from the item's
// top-left corner.
struct MouseInput {
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
};

class CanvasItem : public QWidget {
    Q_OBJECT
public:
    CanvasItem(int itemNumber, QWidget* surface);

    int itemNumber() const { return m_itemNumber; }

    // A frame is a single line around the item (border style 1).
    void setFramed(bool framed);
    bool framed() const { return m_framed; }

    // A disabled item takes no mouse input; the pointer reaches whatever
    // lies beneath it.
    void setItemEnabled(bool enabled);

signals:
    void mouseDown(const composer::MouseInput& input);
    void mouseMove(const composer::MouseInput& input);
    void mouseUp(const composer::MouseInput& input);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_itemNumber;
    bool m_framed = false;
};

// Image1: the logo. In the main window it is as big as the picture it shows
// (never stretched); in a zoom view its size is set on its own and the
// picture is stretched to it.
class LogoItem : public CanvasItem {
    Q_OBJECT
public:
    explicit LogoItem(QWidget* surface, bool stretched = false);

    // A null image leaves the item empty (no logo on the sample).
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    bool holdsPicture() const { return !m_picture.isNull(); }

private:
    QImage m_picture;
    bool m_stretched;
};

// Label1 to Label3: a text line's caption in a fixed box. The main window
// draws its lines with the fonts of the module state; a zoom view's lines
// carry their own font, which the zoom steps write.
class LineItem : public CanvasItem {
    Q_OBJECT
public:
    LineItem(int itemNumber, QSize box, QWidget* surface);

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }

    void setLineFont(const SampleFont& font);
    const SampleFont& lineFont() const { return m_font; }
    // The Windows character-set number of the font (kept, not drawn with).
    void setCharacterSet(int characterSet) { m_characterSet = characterSet; }
    int characterSet() const { return m_characterSet; }

private:
    QString m_caption;
    SampleFont m_font;
    int m_characterSet = 0;
};

class Canvas : public QWidget {
    Q_OBJECT
public:
    // sampleShown builds the sample as the canvas shows it, in the pixels of
    // a view of the given scale, inside a one-pixel frame or a sunken border
    // of two. The canvas fits the sample and its whole border on every side;
    // an outer size (the main window's designed box) makes it larger, never
    // smaller: the designed box is a little narrower than sample and border.
    explicit Canvas(std::function<Sample()> sampleShown, QWidget* parent = nullptr, double scale = 1.0,
                    int border = 1, QSize outerSize = QSize());

    // The parent of the items, in the view's canvas pixels.
    QWidget* surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_surface;
    int m_border;
};

} // namespace composer
