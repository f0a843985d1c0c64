#include "logo_preparation/app/preview_window.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "logo_preparation/app/window_placement.h"
#include "platform/message_box.h"
#include "platform/twips.h"

namespace logo_preparation {
namespace {

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

constexpr int ButtonWidth = 975; // twips
constexpr int ButtonHeight = 375;

} // namespace

PreviewWindow::PreviewWindow(const LogoPreparationState& state, const PreviewOutcome& outcome, QWidget* parent)
    : QDialog(parent), m_programFolder(state.programFolder)
{
    setWindowTitle(QString::fromStdString(outcome.caption));
    m_imageBox = new QLabel(this);
    m_imageBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imageBox->setFrameShape(QFrame::Box);
    m_imageBox->setLineWidth(2);
    if (!outcome.previewBitmap.empty())
        m_imageBox->setPixmap(QPixmap(QString::fromStdString(outcome.previewBitmap.string())));

    const char* designed[] = {"Home", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(designed[i], this);
        button->resize(pixelsFromTwips(ButtonWidth), pixelsFromTwips(ButtonHeight));
        connect(button, &QPushButton::clicked, this, [this, i] { click(i); });
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    if (outcome.acceptCaption)
        m_buttons[0]->setText(QString::fromStdString(*outcome.acceptCaption));
    if (outcome.cancelCaption)
        m_buttons[1]->setText(QString::fromStdString(*outcome.cancelCaption));
    m_buttons[0]->setEnabled(outcome.acceptEnabled);

    m_dutyLabel = new QLabel(QString::fromStdString(outcome.dutyLine), this);
    m_dutyLabel->adjustSize();
    m_warningLabel = new QLabel(QString::fromStdString(outcome.warningLine), this);
    m_warningLabel->adjustSize();
    placeControls(state.machine.geometryFor(state.logoNumber));
}

void PreviewWindow::placeControls(const LogoGeometry& geometry)
{
    const int boxWidth = twipsFromPixels(geometry.dataWidth + 4);
    const int boxHeight = twipsFromPixels(geometry.totalHeight + 4);
    m_imageBox->setGeometry(0, 0, pixelsFromTwips(boxWidth), pixelsFromTwips(boxHeight));
    const int width = boxWidth + 150;
    const int height = boxHeight + ButtonHeight + 960;
    setFixedSize(pixelsFromTwips(width), pixelsFromTwips(height));
    move(pixelsFromTwips((screenWidthTwips() - twipsFromPixels(geometry.dataWidth)) / 2),
         pixelsFromTwips(centredTopTwips(height)));

    const int labelLeft = 120;
    const int labelTop = boxHeight + 240;
    m_dutyLabel->move(pixelsFromTwips(labelLeft), pixelsFromTwips(labelTop));
    // Centred under the duty line, but never cut at the left: a warning
    // wider than the duty line starts where the duty line does.
    const int centred = m_dutyLabel->x() + (m_dutyLabel->width() - m_warningLabel->width()) / 2;
    m_warningLabel->move(std::max(centred, m_dutyLabel->x()), m_dutyLabel->y() + m_dutyLabel->height());
    // Nor at the right: the window grows to hold the longer line.
    const int labelsRight = std::max(m_dutyLabel->x() + m_dutyLabel->width(),
                                     m_warningLabel->x() + m_warningLabel->width());
    if (labelsRight + pixelsFromTwips(labelLeft) > this->width())
        setFixedWidth(labelsRight + pixelsFromTwips(labelLeft));

    int buttonTop = (height - boxHeight - ButtonHeight) / 2 + twipsFromPixels(geometry.dataHeight) + 60;
    // The designed place puts the buttons over the warning line; they move
    // below it, and the window grows with them.
    const int warningBottom = twipsFromPixels(m_warningLabel->y() + m_warningLabel->height()) + 60;
    if (!m_warningLabel->text().isEmpty() && buttonTop < warningBottom) {
        setFixedHeight(pixelsFromTwips(height + warningBottom - buttonTop));
        buttonTop = warningBottom;
    }
    m_buttons[0]->move(pixelsFromTwips(labelLeft), pixelsFromTwips(buttonTop));
    m_buttons[1]->move(pixelsFromTwips(labelLeft + ButtonWidth + 240), pixelsFromTwips(buttonTop));
}

void PreviewWindow::click(int index)
{
    if (auto removed = deletePreviewBitmap(m_programFolder); !removed)
        platform::messageBox(removed.error().message, windowTitle().toStdString(), platform::mb::Ok);
    m_accepted = index == 0;
    done(m_accepted ? Accepted : Rejected);
}

bool showPreview(LogoPreparationState& state, int mode, LogoConverter& converter, const MessageTexts& texts,
                 QWidget* parent)
{
    state.dialogMode = mode;
    state.dialogResult = false;
    PreviewRequest request{state.programFolder, state.sourcePicturePath, state.logoNumber == 2 ? 2 : 1,
                           mode == dialog_mode::PreviewSend};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto outcome = runPreviewConversion(request, state.machine, converter, texts);
    QApplication::restoreOverrideCursor();
    if (!outcome.converted)
        return false;
    PreviewWindow window(state, outcome, parent);
    runModal(window);
    state.dialogResult = window.accepted();
    return state.dialogResult;
}

} // namespace logo_preparation
