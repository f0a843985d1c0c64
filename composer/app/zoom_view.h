#pragma once
// Sub1 to Sub4: the composer's zoom views, one design built four times. Each
// shows the sample at its scale (1.5, 2, 2.5 or 3 times) and lets the user
// select one of the four items and move it by mouse, by the nudge buttons or
// by Shift+arrow keys. Texts, fonts and styles are not edited here.
//
// A view never renders the sample for measuring or saving: what the user
// arranges here reaches the saved logo only when the zoom steps (zoom_views.h)
// have carried it back down to the main window. The view keeps what the last
// step wrote into its controls while it is hidden; the selection and the drag
// state are the module state's, shared with the other windows.
//
// Controls carry the same object names in all four views ("Image1", "Label4",
// "Command9", ...).
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "composer/core/item_mover.h"
#include "composer/core/movement.h"
#include "composer/core/qj_state.h"
#include "composer/core/sample.h"

class QPushButton;

namespace composer {

class Canvas;
class CanvasItems;
class ClickableLabel;
class KeyPreview;
class LineItem;
class LogoItem;
struct MouseInput;
struct ZoomLayout;

class ZoomView : public QWidget {
    Q_OBJECT
public:
    // view is 1 to 4 for Sub1 to Sub4. The view is created hidden and loaded
    // (its size and key preview set).
    ZoomView(QjState& qj, int view, QWidget* parent = nullptr);
    ~ZoomView() override;

    int view() const { return m_view; }
    double scale() const;

    LogoItem* logoItem() const { return m_image1; }                 // Image1
    LineItem* lineItem(int line) const;                              // Label1 to Label3 for line 0 to 2
    const QImage& logoPicture() const { return m_picture5; }        // Picture5, the selected logo
    const QImage& logoCompanion() const { return m_picture4; }      // Picture4, its companion
    void setPictures(const QImage& companion, const QImage& picture);

    // The selector of the selected item lit and only that item open to the
    // mouse; the picture on the canvas stays as it is.
    void showSelection(int selectedItem);

    // The sample as this view's canvas shows it, in the view's pixels.
    Sample sampleShown() const;

signals:
    void zoomInClicked();   // Command9
    void zoomOutClicked();  // Command10
    // The program ends: the view was closed.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createCanvas(const ZoomLayout& layout);
    void createSelectors(const ZoomLayout& layout);
    void createButtons(const ZoomLayout& layout);
    void createInstructions(const ZoomLayout& layout);
    void connectControls();

    void selectItem(int itemNumber);  // a click on Label4 to Label7

    QjState& m_qj;
    const int m_view;
    KeyPreview* m_keyPreview = nullptr;  // a child
    bool m_backgroundDrawn = false;

    Canvas* m_canvas = nullptr;                        // Picture2
    LogoItem* m_image1 = nullptr;
    std::array<LineItem*, kLineCount> m_lines{};       // Label1 to Label3
    std::unique_ptr<CanvasItems> m_canvasItems;
    std::unique_ptr<ItemMover> m_mover;                // moves the items within this view's limits
    std::array<ClickableLabel*, 4> m_selectors{};      // Label4 to Label7 for items 1 to 4
    QPushButton* m_command9 = nullptr;                 // zoom in; none in Sub4
    QPushButton* m_command10 = nullptr;                // zoom out
    std::array<QPushButton*, 4> m_arrowButtons{};      // Command2 to Command5: up, right, down, left
    QImage m_picture4;                                 // companion of the selected logo (hidden holder)
    QImage m_picture5;                                 // the selected logo (hidden holder)
};

} // namespace composer
