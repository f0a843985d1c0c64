/*
 * Builds the Continue/Cancel confirm dialog and the OK-only notice dialog. The constructor creates
 * two buttons and five text lines at designed twip positions. setTexts then fills the captions,
 * lines and title from MessageTexts, and placeControls sizes and centres the window around the
 * widest line or the title. showConfirmDialog records the mode in the state, runs the dialog
 * modally, and stores whether the first button closed it.
 */
#include "logo_preparation/app/confirm_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "logo_preparation/app/window_placement.h"
#include "platform/twips.h"

namespace logo_preparation {
namespace {

using platform::pixelsFromTwips;
using platform::twipsFromPixels;

// All layout numbers are twips, converted to pixels only when a widget is moved or sized.
constexpr int ButtonWidth = 975;   // twips
constexpr int ButtonHeight = 375;
constexpr int ButtonGap = 240;
constexpr int FirstLineTop = 120;
constexpr int LineStep = 240;
constexpr int DesignedWidth = 4800;

// Halves rounded to the even neighbour.
int halfEven(int value)
{
    // Rounds half to even. For 7, the half is 3, which is odd, so it becomes 4. For 5, the half
    // stays 2. For -7, -3 becomes -4.
    int half = value / 2;
    if (value % 2 != 0 && half % 2 != 0)
        half += value > 0 ? 1 : -1;
    return half;
}

} // namespace

// With ConfirmSend and logo 2 the key is "SendImageFile2". With logo 1 on a machine whose
// imageLogoNum is 2 it is "SendImageFile1". Only logo 1 with imageLogoNum 1 gives the bare key.
std::string confirmCaptionKey(int mode, int logoNumber, int imageLogoNum)
{
    bool send = mode == dialog_mode::ConfirmSend || mode == dialog_mode::NoticeSendCancelled;
    std::string key = send ? "SendImageFile" : "SaveImageFileHard";
    if (logoNumber != 1)
        return key + "2";
    if (imageLogoNum != 1)
        return key + "1";
    return key;
}

ConfirmDialog::ConfirmDialog(const LogoPreparationState& state, int mode, const MessageTexts& texts,
                             QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    // "Form1", "Continue" and "Cancel" remain only where MessageTexts has no replacement.
    setWindowTitle("Form1");
    const char* designed[] = {"Continue", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(designed[i], this);
        button->resize(pixelsFromTwips(ButtonWidth), pixelsFromTwips(ButtonHeight));
        connect(button, &QPushButton::clicked, this, [this, i] { click(i); });
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(this);
        label->move(0, pixelsFromTwips(FirstLineTop + i * LineStep));
        m_lines[static_cast<std::size_t>(i)] = label;
    }
    // The designed size matters because placeControls starts from this width.
    resize(pixelsFromTwips(DesignedWidth), pixelsFromTwips(2400));
    setTexts(state, texts);
    placeControls();
}

bool ConfirmDialog::isNotice() const
{
    return m_mode == dialog_mode::NoticeSendCancelled || m_mode == dialog_mode::NoticeConvertCancelled;
}

void ConfirmDialog::setTexts(const LogoPreparationState& state, const MessageTexts& texts)
{
    // A notice's single visible button takes the "OK" caption.
    if (auto caption = texts.buttonCaption(isNotice() ? "OK" : "Continue"))
        m_buttons[0]->setText(QString::fromStdString(*caption));
    if (auto caption = texts.buttonCaption("Cancel"))
        m_buttons[1]->setText(QString::fromStdString(*caption));
    // Notices read message numbers 10 to 14, and confirms read 1 to 5.
    int first = isNotice() ? 10 : 1;
    for (int i = 0; i < 5; ++i) {
        auto* label = m_lines[static_cast<std::size_t>(i)];
        label->setText(QString::fromStdString(texts.message(dialog_code::ImageConfirmDialog, first + i)));
        label->adjustSize();
        // An empty line is given zero width so it cannot widen lineWidth.
        if (label->text().isEmpty())
            label->resize(0, label->height());
    }
    auto key = confirmCaptionKey(m_mode, state.logoNumber, state.imageLogoNum);
    setWindowTitle(QString::fromStdString(texts.text("Load/Save", key).value_or("")));
}

void ConfirmDialog::placeControls()
{
    QFontMetrics metrics(font());
    int charWidth = metrics.averageCharWidth() * 20;
    // The title width is an estimate made from its character count, not a measured width.
    int titleWidth = static_cast<int>(windowTitle().size()) * charWidth;
    int lineWidth = 0;
    for (auto* label : m_lines)
        lineWidth = std::max(lineWidth, twipsFromPixels(label->width()));

    int width = twipsFromPixels(this->width());
    int left = 0;
    // For example, with titleWidth 600, lineWidth 3000 and width 4800, the last branch gives left
    // = halfEven(1700) = 850.
    if (titleWidth >= lineWidth) {
        if (width <= titleWidth + 340) {
            left = halfEven(titleWidth + 340 - lineWidth - 100);
            width = titleWidth + 340;
        } else {
            left = halfEven(width - lineWidth - 100);
        }
    } else if (width <= lineWidth + 240) {
        width = lineWidth + 340;
        left = 120;
    } else {
        left = halfEven(width - lineWidth - 100);
    }
    int bottom = 0;
    // The bottom is taken from the last line with text. If all five lines are empty, bottom stays
    // 0.
    for (int i = 4; i >= 0; --i) {
        auto* label = m_lines[static_cast<std::size_t>(i)];
        if (!label->text().isEmpty()) {
            bottom = FirstLineTop + i * LineStep + twipsFromPixels(label->height());
            break;
        }
    }
    for (auto* label : m_lines)
        label->move(pixelsFromTwips(left), label->y());

    int height = bottom + 840 + ButtonHeight;
    setFixedSize(pixelsFromTwips(width), pixelsFromTwips(height));
    move(pixelsFromTwips((screenWidthTwips() - width) / 2), pixelsFromTwips(centredTopTwips(height)));

    // The buttons sit (720 - 375) / 2 = 172 twips below the last line.
    int top = bottom + (720 - ButtonHeight) / 2;
    if (isNotice()) {
        m_buttons[1]->hide();
        m_buttons[0]->move(pixelsFromTwips((width - ButtonWidth) / 2), pixelsFromTwips(top));
        return;
    }
    // With width 4800: (4800 - 2190) / 2 = 1305, and the second button starts at 1305 + 975 + 240
    // = 2520.
    int firstLeft = (width - (2 * ButtonWidth + ButtonGap)) / 2;
    m_buttons[0]->move(pixelsFromTwips(firstLeft), pixelsFromTwips(top));
    m_buttons[1]->move(pixelsFromTwips(firstLeft + ButtonWidth + ButtonGap), pixelsFromTwips(top));
}

void ConfirmDialog::click(int index)
{
    m_accepted = index == 0;
    done(m_accepted ? Accepted : Rejected);
}

bool showConfirmDialog(LogoPreparationState& state, int mode, const MessageTexts& texts, QWidget* parent)
{
    // Set before construction, so anything reading the state during the dialog sees the current
    // mode.
    state.dialogMode = mode;
    ConfirmDialog dialog(state, mode, texts, parent);
    runModal(dialog);
    // A close by the title bar counts as Cancel.
    state.dialogResult = dialog.accepted();
    return state.dialogResult;
}

} // namespace logo_preparation
