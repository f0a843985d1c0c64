#include "logo_preparation/app/preview_window.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "logo_preparation/app/window_placement.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "platform/twips.h"

namespace logo_preparation {
namespace {

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

constexpr int ButtonWidth = 975; // twips
constexpr int ButtonHeight = 375;

// The preview bitmap of the largest logo area is a few tens of kilobytes; a
// file far larger (or a FIFO put in its place since it was written) is not
// shown rather than read whole or waited on.
constexpr std::size_t MaxPreviewBitmapSize = 4 * 1024 * 1024;

QPixmap previewPixmap(const std::filesystem::path& file)
{
    QPixmap pixmap;
    if (auto bytes = platform::readRegularFile(file, MaxPreviewBitmapSize))
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()), "BMP");
    return pixmap;
}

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
        m_imageBox->setPixmap(previewPixmap(outcome.previewBitmap));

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
    placeControls(outcome.geometry);
}

void PreviewWindow::placeControls(const LogoGeometry& geometry)
{
    const int boxWidth = twipsFromPixels(geometry.dataWidth + 4);
    const int boxHeight = twipsFromPixels(geometry.totalHeight + 4);
    m_imageBox->setGeometry(0, 0, pixelsFromTwips(boxWidth), pixelsFromTwips(boxHeight));
    int width = boxWidth + 150;
    int height = boxHeight + ButtonHeight + 960;

    const int margin = 120;
    const int labelTop = boxHeight + 240;
    m_dutyLabel->move(pixelsFromTwips(margin), pixelsFromTwips(labelTop));
    // Centred under the duty line, but never cut at the left: a warning
    // wider than the duty line starts where the duty line does.
    const int centred = m_dutyLabel->x() + (m_dutyLabel->width() - m_warningLabel->width()) / 2;
    m_warningLabel->move(std::max(centred, m_dutyLabel->x()), m_dutyLabel->y() + m_dutyLabel->height());

    // The designed place lies over the picture when the output is taller
    // than the picture, and over the lines in any case: the buttons go below
    // the last line shown, and the window grows with them.
    const QLabel* lastLine = m_warningLabel->text().isEmpty() ? m_dutyLabel : m_warningLabel;
    const int linesBottom = twipsFromPixels(lastLine->y() + lastLine->height()) + 60;
    const int designedTop = (height - boxHeight - ButtonHeight) / 2 + twipsFromPixels(geometry.dataHeight) + 60;
    const int buttonTop = std::max(designedTop, linesBottom);
    // Below them the room that the designed place leaves under a logo as
    // high as its output.
    const int designedRoomBelow = (height - boxHeight - ButtonHeight) / 2;
    height = std::max(height, buttonTop + ButtonHeight + designedRoomBelow);
    m_buttons[0]->move(pixelsFromTwips(margin), pixelsFromTwips(buttonTop));
    m_buttons[1]->move(pixelsFromTwips(margin + ButtonWidth + 240), pixelsFromTwips(buttonTop));

    // Wide enough for the picture, both buttons and the longer line.
    int right = m_buttons[1]->x() + m_buttons[1]->width();
    for (const QLabel* line : {m_dutyLabel, m_warningLabel})
        right = std::max(right, line->x() + line->width());
    width = std::max(width, twipsFromPixels(right) + margin);
    setFixedSize(pixelsFromTwips(width), pixelsFromTwips(height));
    move(pixelsFromTwips((screenWidthTwips() - twipsFromPixels(geometry.dataWidth)) / 2),
         pixelsFromTwips(centredTopTwips(height)));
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
