// Start-up, closing, the sample built from the controls, and the routing of
// the events that Qt delivers to controls rather than to the window.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <iostream>

#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/character_set.h"
#include "composer/app/clickable_label.h"
#include "composer/app/key_preview.h"
#include "composer/app/library_pictures.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/core/black_rate.h"
#include "composer/core/file_number.h"
#include "composer/core/font_families.h"
#include "composer/core/messages.h"
#include "composer/core/zoom.h"
#include "platform/twips.h"

namespace composer {
namespace {

constexpr int kNarrowestScreen = 800;

bool isLeftClickRelease(const QEvent* event, const QWidget* control)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && control->rect().contains(mouse->position().toPoint());
}

// A key that types a character, as opposed to arrows, Shift and the like.
bool typesCharacter(const QEvent* event)
{
    return event->type() == QEvent::KeyPress && !static_cast<const QKeyEvent*>(event)->text().isEmpty();
}

} // namespace

bool QuorvelMainForm::load(int screenWidthPixels)
{
    if (m_qj.SelItem == item::None)
        m_qj.SelItem = item::Logo;
    if (m_prepareZoom)
        m_prepareZoom();
    for (auto* flags : {&m_qj.Bold, &m_qj.Italic, &m_qj.Under})
        for (int& flag : *flags)
            if (flag == 0)
                flag = style::Off;
    m_qj.FSize = {24, 18, 12};
    m_combo1->addItems(userFontFamilies(QFontDatabase::families()));
    m_combo1->setCurrentIndex(-1);
    m_combo1->setEditText("Font");
    for (int line = 0; line < kLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        m_qj.FName[index] = m_entryBoxes[index]->font().family();
        // The canvas labels start with the entry boxes' font, which the
        // boxes have resolved already.
        m_qj.FCharset[index] = characterSetOf(m_entryBoxes[index]->font());
    }
    setProgramFolder(m_qj, m_programFolder);
    {
        QSignalBlocker quiet(m_file1);
        m_file1->addItems(libraryFileNames(m_qj.MaterialDir));
        m_file1->setCurrentRow(-1);
    }
    // The window sees keys before its controls (Shift+arrow nudges).
    m_keyPreview = new KeyPreview(this, [this](int keyCode, int shiftState) { m_mover->keyDown(keyCode, shiftState); });
    m_text13->setText(QString::fromStdString(rateText({m_qj.BlackRate, m_qj.BandRate})));
    m_qj.TwipsPerPixX = platform::kTwipsPerPixel;
    m_qj.TwipsPerPixY = platform::kTwipsPerPixel;
    if (m_qj.LogoOk != 1)
        m_qj.LogoOk = 0;
    if (m_previewPicture.isNull()) {
        setBackColour(m_file1, BackColour::Highlight);
        setBackColour(m_label4, BackColour::Highlight);
    }
    const long long screenTwips = static_cast<long long>(screenWidthPixels) * m_qj.TwipsPerPixX;
    if (!screenWideEnough(screenTwips, m_qj.TwipsPerPixX, kNarrowestScreen)) {
        showNotice(message::ScreenBeyond800);
        return false;
    }
    rememberListTexts();
    // A logo folder that cannot be listed leaves no safe number yet; a save
    // asks again and refuses, so the start goes on.
    if (auto numbered = NextFileNo(m_qj, m_currentFolder); !numbered)
        std::cerr << kProgramTitle << ": " << numbered.error().message << '\n';
    // Asked last, so that drawing them overlaps as much of the start as it can.
    if (m_firstFrameLooks) {
        showFirstFrameLooks(m_firstFrameLooks());
        m_firstFrameLooks = nullptr;
    }
    return true;
}

void QuorvelMainForm::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once; nothing is asked or saved.
    event->accept();
    emit programEnded();
}

Sample QuorvelMainForm::sampleShown() const
{
    Sample sample;
    sample.picture = m_image1->picture();
    sample.logoLeft = m_image1->x();
    sample.logoTop = m_image1->y();
    const auto fonts = sampleFonts(m_qj);
    for (std::size_t line = 0; line < kLineCount; ++line)
        sample.lines[line] = {m_lines[line]->caption(), m_lines[line]->x(), m_lines[line]->y(), fonts[line]};
    return sample;
}

Sample QuorvelMainForm::sampleToSave() const
{
    Sample sample = sampleShown();
    // The saved logo is drawn from the picture selected into the sample,
    // never from its companion, and from the texts as typed.
    sample.picture = m_image1->holdsPicture() ? m_picture5 : QImage();
    for (std::size_t line = 0; line < kLineCount; ++line)
        sample.lines[line].text = m_entryBoxes[line]->text();
    return sample;
}

bool QuorvelMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->parent() == m_file1 && watched == m_file1->viewport()) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        const auto* mouse = press || release ? static_cast<const QMouseEvent*>(event) : nullptr;
        if (!mouse || mouse->button() != Qt::LeftButton)
            return false;
        if (press) {
            m_file1Pressed = true;
        } else if (m_file1Pressed) {
            m_file1Pressed = false;
            if (m_file1->itemAt(mouse->position().toPoint()))
                File1_Click();
        }
        return false;
    }
    for (int line = 0; line < kLineCount; ++line) {
        if (watched != m_entryBoxes[static_cast<std::size_t>(line)])
            continue;
        if (isLeftClickRelease(event, m_entryBoxes[static_cast<std::size_t>(line)]))
            entryBoxClicked(line);
        else if (typesCharacter(event))
            entryBoxKeyPress(line);
        else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            entryBoxKeyUp(line);
        else if (event->type() == QEvent::FocusIn && line == 0)
            Text2_GotFocus();
        return false;
    }
    if (event->type() == QEvent::FocusIn && watched == m_text14)
        Text14_GotFocus();
    else if (event->type() == QEvent::FocusIn && watched == m_text15)
        Text15_GotFocus();
    // Typing into the lists is refused: the key is taken so that the list
    // ends with its remembered text.
    if (typesCharacter(event) && (watched == m_combo1 || watched == m_combo1->lineEdit())) {
        Combo1_KeyPress();
        return true;
    }
    if (typesCharacter(event) && (watched == m_combo2 || watched == m_combo2->lineEdit())) {
        Combo2_KeyPress();
        return true;
    }
    return false;
}

} // namespace composer
