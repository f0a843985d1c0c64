// The zoom steps. A step up or between zoom views writes the target view's
// controls; the step down to 1X writes the main window's, which treats the
// captions it gets as typed into its entry boxes.
#include <QPushButton>
#include <algorithm>

#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/app/zoom_view.h"
#include "composer/app/zoom_views.h"
#include "composer/core/messages.h"
#include "composer/core/zoom.h"

namespace composer {
namespace {

constexpr int kMainView = 0;
constexpr int kFirstZoomView = 1;
constexpr int kLastZoomView = kViewCount - 1;
constexpr int kNarrowestScreenFor2Point5 = 1024;
constexpr int k2Point5View = 3;

int applied(int flag, int current)
{
    return flag == style::Off || flag == style::On ? flag : current;
}

// The scene a step reads: the window on show's logo and text line items.
struct SceneItems {
    LogoItem* logo = nullptr;
    std::array<LineItem*, kLineCount> lines{};
};

SceneItems sceneOf(QWidget& window)
{
    SceneItems scene;
    scene.logo = window.findChild<LogoItem*>("Image1");
    for (int line = 0; line < kLineCount; ++line)
        scene.lines[static_cast<std::size_t>(line)] = window.findChild<LineItem*>(QString("Label%1").arg(line + 1));
    return scene;
}

void placeScaled(QWidget& target, const QWidget& source, double ratio)
{
    target.move(scaledValue(source.x(), ratio), scaledValue(source.y(), ratio));
}

} // namespace

ZoomViews::ZoomViews(QjState& qj, QuorvelMainForm& form, int screenWidthPixels)
    : m_qj(qj), m_form(form), m_screenWidthPixels(screenWidthPixels)
{
    m_form.setZoomPreparation([this] { prepareFirstView(); });
    if (auto* zoomButton = m_form.findChild<QPushButton*>("Command9"))
        connect(zoomButton, &QPushButton::clicked, this, [this] { zoomIn(kMainView); });
}

ZoomViews::~ZoomViews()
{
    m_form.setZoomPreparation({});
}

bool ZoomViews::isCreated(int view) const
{
    return view >= kFirstZoomView && view <= kLastZoomView && m_views[static_cast<std::size_t>(view - 1)] != nullptr;
}

ZoomView& ZoomViews::view(int view)
{
    const int index = std::clamp(view, kFirstZoomView, kLastZoomView) - 1;
    auto& slot = m_views[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = std::make_unique<ZoomView>(m_qj, index + 1);
        connect(slot.get(), &ZoomView::programEnded, this, &ZoomViews::programEnded);
        connect(slot.get(), &ZoomView::zoomInClicked, this, [this, index] { zoomIn(index + 1); });
        connect(slot.get(), &ZoomView::zoomOutClicked, this, [this, index] { zoomOut(index + 1); });
    }
    return *slot;
}

QWidget& ZoomViews::window(int view)
{
    if (view == kMainView)
        return m_form;
    return this->view(view);
}

// Start-up: Sub1 loads hidden with the selection lit and open to the mouse.
void ZoomViews::prepareFirstView()
{
    view(kFirstZoomView).showSelection(m_qj.SelItem);
}

void ZoomViews::zoomIn(int fromView)
{
    if (fromView < kMainView || fromView >= kLastZoomView)
        return;
    const ZoomStep step = zoomStep(fromView, true);
    if (step.to == k2Point5View) {
        const long long screenTwips = static_cast<long long>(m_screenWidthPixels) * m_qj.TwipsPerPixX;
        if (!screenWideEnough(screenTwips, m_qj.TwipsPerPixX, kNarrowestScreenFor2Point5)) {
            showNotice(message::ScreenBeyond1024);
            return;
        }
    }
    if (fromView == kMainView)
        m_form.hideMarkerAndFrames();
    writeScene(fromView, step, view(step.to));
}

void ZoomViews::zoomOut(int fromView)
{
    if (fromView <= kMainView || fromView > kLastZoomView)
        return;
    if (fromView == kFirstZoomView)
        zoomOutToMainWindow();
    else
        writeScene(fromView, zoomStep(fromView, false), view(fromView - 1));
}

// The step into a zoom view, up or down: the target is shown before the
// source is hidden, so one window is always on show.
void ZoomViews::writeScene(int fromView, const ZoomStep& step, ZoomView& target)
{
    QWidget& sourceWindow = window(fromView);
    const SceneItems source = sceneOf(sourceWindow);
    target.show();
    target.move(sourceWindow.pos());

    LogoItem* logo = target.logoItem();
    placeScaled(*logo, *source.logo, step.ratio);
    logo->resize(scaledValue(source.logo->width(), step.ratio), scaledValue(source.logo->height(), step.ratio));
    logo->setPicture(source.logo->picture());
    if (step.copiesPictures) {
        if (fromView == kMainView)
            target.setPictures(m_form.logoCompanion(), m_form.logoPicture());
        else
            target.setPictures(view(fromView).logoCompanion(), view(fromView).logoPicture());
    }

    for (int line = 0; line < kLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        LineItem* label = target.lineItem(line);
        label->setCaption(source.lines[index]->caption());
        placeScaled(*label, *source.lines[index], step.ratio);
        SampleFont font = label->lineFont();
        font.name = m_qj.FName[index];
        font.pointSize = zoomPointSize(m_qj.FSize[index], step.fontFactor);
        font.bold = applied(m_qj.Bold[index], font.bold);
        font.italic = applied(m_qj.Italic[index], font.italic);
        font.underline = applied(m_qj.Under[index], font.underline);
        label->setLineFont(font);
        // Zooming out keeps the set the last step in gave the label.
        if (step.setsCharset)
            label->setCharacterSet(m_qj.FCharset[index]);
    }
    target.showSelection(m_qj.SelItem);
    sourceWindow.hide();
}

// The step down to 1X writes the main window's items and lights its
// controls for the selection; its labels keep their own 1X fonts, and its
// marker and frames stay as the step up left them.
void ZoomViews::zoomOutToMainWindow()
{
    ZoomView& source = view(kFirstZoomView);
    const double ratio = zoomStep(kFirstZoomView, false).ratio;
    const SceneItems sourceItems = sceneOf(source);
    const SceneItems main = sceneOf(m_form);
    m_form.show();
    m_form.move(source.pos());

    placeScaled(*main.logo, *sourceItems.logo, ratio);
    main.logo->resize(scaledValue(sourceItems.logo->width(), ratio), scaledValue(sourceItems.logo->height(), ratio));
    // The main window's logo takes the picture's own size.
    main.logo->setPicture(sourceItems.logo->picture());
    m_form.setPreview(source.logoPicture());
    for (int line = 0; line < kLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        placeScaled(*main.lines[index], *sourceItems.lines[index], ratio);
        main.lines[index]->setCaption(sourceItems.lines[index]->caption());
        // As if typed: the main window's entry box handles the change.
        m_form.writeEntryBox(line, sourceItems.lines[index]->caption());
    }

    auto control = [this](const QString& name) { return m_form.findChild<QWidget*>(name); };
    auto paint = [](QWidget* widget, BackColour colour) {
        if (widget)
            setBackColour(widget, colour);
    };
    for (int selector = 4; selector <= 7; ++selector)
        paint(control(QString("Label%1").arg(selector)), BackColour::ButtonFace);
    paint(control(QString("Label%1").arg(m_qj.SelItem + 3)), BackColour::Highlight);
    paint(control("File1"), BackColour::WindowBackground);
    paint(control("Command1"), BackColour::ButtonFace);
    for (int box = 2; box <= 4; ++box)
        paint(control(QString("Text%1").arg(box)), BackColour::WindowBackground);
    paint(control("Combo1"), BackColour::FontLists);
    paint(control("Combo2"), BackColour::FontLists);
    if (m_qj.SelItem == item::Logo) {
        paint(control("File1"), BackColour::Highlight);
        paint(control("Command1"), BackColour::ButtonFace);
        paint(control("Combo1"), BackColour::WindowBackground);
        paint(control("Combo2"), BackColour::WindowBackground);
    } else if (m_qj.SelItem >= item::Line1 && m_qj.SelItem <= item::Line3) {
        paint(control(QString("Text%1").arg(m_qj.SelItem)), BackColour::Highlight);
    }

    main.logo->setItemEnabled(m_qj.SelItem == item::Logo);
    for (int line = 0; line < kLineCount; ++line)
        main.lines[static_cast<std::size_t>(line)]->setItemEnabled(m_qj.SelItem == item::Line1 + line);
    source.hide();
}

} // namespace composer
