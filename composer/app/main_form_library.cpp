// Library pictures: checking and previewing a clicked file, selecting it into
// the sample, stepping back through the history, taking the picture out of
// the sample, and the help page.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/clickable_label.h"
#include "composer/app/library_pictures.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/core/file_number.h"
#include "composer/core/messages.h"
#include "platform/help_page.h"
#include "platform/qt/help_window.h"

namespace composer {
namespace {

std::filesystem::path pathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }

} // namespace

void QuorvelMainForm::setPreview(const QImage& picture)
{
    m_previewPicture = picture;
    m_picture1->setPixmap(QPixmap::fromImage(picture));
}

void QuorvelMainForm::showHistoryLook(HistoryLook look)
{
    m_image4->setPixmap(m_historyLooks[static_cast<std::size_t>(look)]);
    m_image4->setProperty("look", static_cast<int>(look));
}

// The logo item as the active one: its selector and the file list lit, the
// text controls in the window colour, only the logo open to the mouse.
void QuorvelMainForm::highlightLogo(bool selectButtonHighlighted)
{
    setBackColour(m_command1, selectButtonHighlighted ? BackColour::Highlight : BackColour::ButtonFace);
    setBackColour(m_file1, BackColour::Highlight);
    setBackColour(m_label4, BackColour::Highlight);
    for (ClickableLabel* selector : m_lineSelectors)
        setBackColour(selector, BackColour::ButtonFace);
    for (QLineEdit* box : m_entryBoxes)
        setBackColour(box, BackColour::WindowBackground);
    setBackColour(m_combo1, BackColour::WindowBackground);
    setBackColour(m_combo2, BackColour::WindowBackground);
    m_image1->setItemEnabled(true);
    for (LineItem* label : m_lines)
        label->setItemEnabled(false);
}

void QuorvelMainForm::File1_Click()
{
    QListWidgetItem* clicked = m_file1->currentItem();
    if (!clicked)
        return;
    const auto path = m_qj.MaterialDir / pathOf(clicked->text());
    m_text1->setText(QString::fromStdString(path.string()));
    auto header = ReadBmpHeader(m_qj, path);
    if (!header) {
        m_qj.LogoOk = 0;
        showNotice(message::FileCheck);
        return;
    }
    if (!passesLibraryCheck(*header)) {
        m_qj.LogoOk = 0;
        showNotice(message::FileCheck);
    } else {
        auto loaded = loadLibraryPicture(path);
        if (!loaded) {
            m_qj.LogoOk = 0;
            showNotice(message::FileCheck);
            return;
        }
        setPreview(loaded->picture);
        m_picture3 = loaded->companion;
        m_qj.LogoOk = 1;
    }
    highlightLogo(true);
    for (LineItem* label : m_lines)
        label->setFramed(false);
    if (m_image1->holdsPicture())
        m_image1->setPicture(m_picture5);
}

void QuorvelMainForm::Command1_Click()
{
    if (m_previewPicture.isNull() || m_qj.LogoOk == 0)
        return;
    m_image1->setPicture(m_previewPicture);
    m_picture5 = m_previewPicture;
    m_picture4 = m_picture3;
    if (m_qj.FileNo == kFirstFileNo) {
        m_image6->move(m_image1->x() - 15, m_image1->y() - 15);
        m_image6->show();
        for (LineItem* label : m_lines)
            label->setFramed(false);
    }
    m_qj.SelItem = item::Logo;
    addToHistory(m_qj, pathOf(m_text1->text()));
    showHistoryLook(historyCanStepBack(m_qj) ? HistoryLook::Ready : HistoryLook::Unavailable);
    highlightLogo(false);
}

void QuorvelMainForm::Image4_Click()
{
    if (historyCanStepBack(m_qj)) {
        showHistoryLook(HistoryLook::Pressed);
        const auto restored = stepBackInHistory(m_qj);
        auto loaded = loadLibraryPicture(*restored);
        if (!loaded) {
            // The file has gone since it was selected: say so and keep the
            // pictures as they are.
            showNotice(message::FileCheck);
        } else {
            m_image1->setPicture(m_qj.SelItem == item::Logo ? loaded->picture : loaded->companion);
            setPreview(loaded->picture);
            m_picture3 = loaded->companion;
            m_picture4 = loaded->companion;
            m_picture5 = loaded->picture;
        }
        showHistoryLook(HistoryLook::Ready);
    }
    if (!historyCanStepBack(m_qj))
        showHistoryLook(HistoryLook::Unavailable);
}

void QuorvelMainForm::Command14_Click()
{
    m_image1->setPicture(QImage());
    m_image6->hide();
    for (LineItem* label : m_lines)
        label->setFramed(false);
}

void QuorvelMainForm::Image7_Click()
{
    // A page that cannot be found opens nothing and says nothing.
    if (auto page = platform::resolveHelpPage(m_programFolder, "QuorvelHelp.htm"))
        platform::openHelpWindow(*page);
}

} // namespace composer
