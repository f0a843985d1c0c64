// The zoom views' controls at their designed places, and the wiring of their
// events to the handlers.
#include <QLabel>
#include <QPushButton>

#include "composer/app/artwork.h"
#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/canvas_items.h"
#include "composer/app/clickable_label.h"
#include "composer/app/key_preview.h"
#include "composer/app/zoom_layout.h"
#include "composer/app/zoom_view.h"
#include "composer/core/zoom.h"

namespace composer {
namespace {

// One layout per zoom view: the view count less the main window, so kLayouts holds Sub1 to Sub4 in
// that order.
constexpr int kViews = kViewCount - 1;

// Sub1 and Sub2 keep their instructions out of view, right of the client area.
constexpr ZoomLayout kLayouts[kViews] = {
    {"Quorvel 1.5X", {640, 480}, {32, 96}, {433, 48}, 433, {328, 352, 376, 400}, 25, true,
     true, {152, 328}, "Zoom in 2X", {248, 328}, "Zoom out 1X", {408, 496}, false, {672, 64}, {672, 424}},
    {"Quorvel 2X", {640, 480}, {32, 96}, {577, 64}, 577, {368, 392, 416, 440}, 25, true,
     true, {256, 504}, "Zoom in 2.5X", {152, 368}, "Zoom out 1.5X", {408, 488}, false, {672, 64}, {672, 424}},
    {"Quorvel 2.5X", {790, 540}, {32, 88}, {721, 80}, 761, {448, 464, 480, 496}, 17, false,
     true, {152, 448}, "Zoom in 3X", {248, 448}, "Zoom out 2X", {424, 544}, true, {32, 64}, {32, 424}},
    {"Quorvel 3X", {935, 600}, {32, 88}, {865, 96}, 865, {512, 528, 544, 560}, 17, false,
     false, {}, "", {152, 512}, "Zoom out 2.5X", {440, 600}, true, {32, 64}, {32, 488}},
};

constexpr int kSelectorWidth = 113;
constexpr int kCanvasBorder = 2;

// Converts points to pixels by 4/3 with integer division, so 9 points give 12 pixels, 12 give 16
// and 10 give 13; a pixel size keeps the text from following the screen's logical dpi.
QFont pixelFont(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(points * 4 / 3);
    font.setBold(bold);
    return font;
}

} // namespace

// A view outside 1 to 4 falls back to Sub1's layout, the same rule the constructor uses for
// m_view, so a view and its layout always agree.
const ZoomLayout& zoomLayout(int view)
{
    return kLayouts[view >= 1 && view <= kViews ? view - 1 : 0];
}

// m_view is clamped to 1 to 4, so the object name, the caption and scale() all describe the same
// view.
ZoomView::ZoomView(QjState& qj, int view, QWidget* parent)
    : QWidget(parent), m_qj(qj), m_view(view >= 1 && view <= kViews ? view : 1)
{
    const ZoomLayout& layout = zoomLayout(m_view);
    setObjectName(QString("Sub%1").arg(m_view));
    setWindowTitle(layout.caption);
    // As the window loads: its size, and keys seen before the controls.
    // Its background is drawn when it is first shown (showEvent).
    setFixedSize(layout.client);
    // The mover this lambda calls is made in createCanvas below; the lambda reads m_mover only
    // when a key arrives.
    m_keyPreview = new KeyPreview(this, [this](int keyCode, int shiftState) { m_mover->keyDown(keyCode, shiftState); });

    // Children made later lie above earlier siblings, so the instructions are made first and stay
    // beneath the canvas and buttons; connectControls comes last because it needs the canvas
    // items, the mover, the selectors and the buttons.
    createInstructions(layout);
    createCanvas(layout);
    createSelectors(layout);
    createButtons(layout);
    connectControls();
}

double ZoomView::scale() const
{
    return viewScale(m_view);
}

void ZoomView::createCanvas(const ZoomLayout& layout)
{
    // The canvas asks for sampleShown() each time it draws, so it always shows what the controls
    // hold now.
    m_canvas = new Canvas([this] { return sampleShown(); }, this, scale(), kCanvasBorder);
    m_canvas->setObjectName("Picture2");
    m_canvas->move(layout.canvas);
    m_image1 = new LogoItem(m_canvas->surface(), true);
    m_image1->setObjectName("Image1");
    // The logo takes no room until a zoom step sizes it and gives it a picture.
    m_image1->resize(0, 0);
    for (int line = 0; line < kLineCount; ++line) {
        QSize box = layout.labelBox;
        // Only the second text line, Label2, takes its own width from the layout; the other two
        // use the common label box.
        if (line == 1)
            box.setWidth(layout.label2Width);
        auto* label = new LineItem(item::Line1 + line, box, m_canvas->surface());
        label->setObjectName(QString("Label%1").arg(line + 1));
        // Every line starts closed to the mouse; showSelection opens only the selected item.
        label->setItemEnabled(false);
        m_lines[static_cast<std::size_t>(line)] = label;
    }
    m_canvasItems = std::make_unique<CanvasItems>(m_image1, m_lines);
    // The mover works on this view's items through m_canvasItems and shares m_qj, where the
    // selection and the drag state live.
    m_mover = std::make_unique<ItemMover>(m_qj, m_view, *m_canvasItems);
}

void ZoomView::createSelectors(const ZoomLayout& layout)
{
    const char* texts[] = {" Graphic Logo", " Text1", " Text2", " Text3"};
    for (int i = 0; i < 4; ++i) {
        auto* selector = new ClickableLabel(texts[i], this);
        selector->setObjectName(QString("Label%1").arg(i + 4));
        selector->setGeometry(32, layout.selectorTops[i], kSelectorWidth, layout.selectorHeight);
        // Only where the layout asks for it do the selectors use 9-point Century Gothic (12
        // pixels); otherwise they keep the window's font.
        if (layout.centuryGothicSelectors)
            selector->setFont(pixelFont("Century Gothic", 9));
        // Every selector starts unlit; showSelection lights the selected one.
        setBackColour(selector, BackColour::ButtonFace);
        m_selectors[static_cast<std::size_t>(i)] = selector;
    }
}

void ZoomView::createButtons(const ZoomLayout& layout)
{
    // Sub4 has no zoom-in button, so m_command9 stays null there and connectControls checks it.
    if (layout.hasZoomIn) {
        m_command9 = new QPushButton(layout.command9Caption, this);
        m_command9->setObjectName("Command9");
        m_command9->setGeometry(QRect(layout.command9, QSize(89, 33)));
    }
    m_command10 = new QPushButton(layout.command10Caption, this);
    m_command10->setObjectName("Command10");
    m_command10->setGeometry(QRect(layout.command10, QSize(97, 33)));
    // Up, right, down, left, arranged as a cross around the up button.
    const char* names[] = {"Command2", "Command3", "Command4", "Command5"};
    // The buttons are 41 x 33 and the steps 40 and 32, so each arm overlaps the up or down button
    // by one pixel.
    const QPoint offsets[] = {{0, 0}, {40, 32}, {0, 64}, {-40, 32}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(names[i]);
        button->setGeometry(QRect(layout.command2 + offsets[i], QSize(41, 33)));
        // i also serves as the ArrowDirection, so names, offsets and that enum must keep the same
        // order.
        button->setIcon(arrowPicture(static_cast<ArrowDirection>(i)));
        button->setIconSize({25, 25});
        m_arrowButtons[static_cast<std::size_t>(i)] = button;
    }
}

void ZoomView::createInstructions(const ZoomLayout& layout)
{
    // Bold, 16 pixels, in the window's own font family.
    const QFont font = pixelFont(this->font().family(), 12, true);
    auto* label10 = new QLabel(" You can select a graphic logo or a text in the screen.", this);
    label10->setObjectName("Label10");
    // Wider than Label8: its text is the longer one.
    label10->setGeometry(QRect(layout.label10, QSize(600, 17)));
    auto* label8 = new QLabel(" Select one of the following items.", this);
    label8->setObjectName("Label8");
    label8->setGeometry(QRect(layout.label8, QSize(433, 17)));
    for (QLabel* label : {label10, label8}) {
        label->setFont(font);
        // A plain QLabel paints its Window colour only with auto-fill on, so both settings are
        // needed for the yellow to show.
        if (layout.instructionsInView) {
            QPalette yellow = label->palette();
            yellow.setColor(QPalette::Window, QColor(255, 255, 0));
            label->setPalette(yellow);
            label->setAutoFillBackground(true);
        }
    }
}

void ZoomView::connectControls()
{
    // Selector i stands for item Logo + i; the number is captured by value for each label.
    for (int i = 0; i < 4; ++i)
        connect(m_selectors[static_cast<std::size_t>(i)], &ClickableLabel::clicked, this,
                [this, itemNumber = item::Logo + i] { selectItem(itemNumber); });
    // Same order as m_arrowButtons: Command2 up, Command3 right, Command4 down, Command5 left.
    const Nudge nudges[] = {Nudge::Up, Nudge::Right, Nudge::Down, Nudge::Left};
    for (int i = 0; i < 4; ++i)
        connect(m_arrowButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, nudge = nudges[i]] { m_mover->nudge(nudge); });
    // Item numbers from Logo to Line3 run without gaps; each handler passes its item's number so
    // the mover knows which item the mouse is on.
    for (int number = item::Logo; number <= item::Line3; ++number) {
        CanvasItem* canvasItem = m_canvasItems->item(number);
        connect(canvasItem, &CanvasItem::mouseDown, this, [this, number](const MouseInput& input) {
            m_mover->mouseDown(number, input.button, input.x, input.y);
        });
        connect(canvasItem, &CanvasItem::mouseMove, this, [this, number](const MouseInput& input) {
            m_mover->mouseMove(number, input.button, input.x, input.y);
        });
        // The logo has no mouse-up handler: after its drag the drag item
        // stays until the next press on an item.
        if (number != item::Logo)
            connect(canvasItem, &CanvasItem::mouseUp, this,
                    [this, number](const MouseInput& input) { m_mover->mouseUp(number, input.button); });
    }
    if (m_command9)
        connect(m_command9, &QPushButton::clicked, this, &ZoomView::zoomInClicked);
    connect(m_command10, &QPushButton::clicked, this, &ZoomView::zoomOutClicked);
}

} // namespace composer
