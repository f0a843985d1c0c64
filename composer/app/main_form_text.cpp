// Item selection and the three text lines: which item is being edited, how
// that shows in the window, and how the entry boxes feed the canvas lines.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/clickable_label.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/core/file_number.h"
#include "composer/core/messages.h"

namespace composer {
namespace {

// A text line holds at most this many characters.
constexpr int kLineLength = 26;

} // namespace

bool QuorvelMainForm::selectedLine(int& line) const
{
    if (m_qj.SelItem < item::Line1 || m_qj.SelItem > item::Line3)
        return false;
    line = lineOfItem(m_qj.SelItem);
    return true;
}

// The canvas lines draw with the fonts of the module state; re-applying a
// line's font is redrawing it from there.
void QuorvelMainForm::applyLineFont(int)
{
    m_canvas->surface()->update();
}

void QuorvelMainForm::rememberListTexts()
{
    m_qj.CurFontText = m_combo1->currentText();
    m_qj.CurSizeText = m_combo2->currentText();
}

// The line's styles on the buttons, its size and font in the lists.
void QuorvelMainForm::showLineStyle(int line)
{
    const auto index = static_cast<std::size_t>(line);
    const int flags[] = {m_qj.Bold[index], m_qj.Italic[index], m_qj.Under[index]};
    const StyleLetter letters[] = {StyleLetter::Bold, StyleLetter::Italic, StyleLetter::Underline};
    for (int i = 0; i < 3; ++i) {
        bool on = flags[i] == style::On;
        auto* button = m_styleButtons[static_cast<std::size_t>(i)];
        button->setPixmap(styleButtonPicture(letters[i], on));
        button->setProperty("styleOn", on);
    }
    m_combo2->setEditText(QString::number(m_qj.FSize[index], 'g', 15));
    m_combo1->setEditText(m_qj.FName[index]);
}

// The line lit as the item being edited, only its label open to
// the mouse, the companion picture behind the text.
void QuorvelMainForm::highlightLine(int line)
{
    setBackColour(m_label4, BackColour::ButtonFace);
    for (int other = 0; other < kLineCount; ++other) {
        const auto index = static_cast<std::size_t>(other);
        bool selected = other == line;
        setBackColour(m_lineSelectors[index], selected ? BackColour::Highlight : BackColour::ButtonFace);
    }
    setBackColour(m_file1, BackColour::WindowBackground);
    setBackColour(m_command1, BackColour::ButtonFace);
    for (int other = 0; other < kLineCount; ++other) {
        const auto index = static_cast<std::size_t>(other);
        setBackColour(m_entryBoxes[index], other == line ? BackColour::Highlight : BackColour::WindowBackground);
    }
    setBackColour(m_combo1, BackColour::FontLists);
    setBackColour(m_combo2, BackColour::FontLists);
    m_image1->setItemEnabled(false);
    for (int other = 0; other < kLineCount; ++other)
        m_lines[static_cast<std::size_t>(other)]->setItemEnabled(other == line);
    if (m_image1->holdsPicture())
        m_image1->setPicture(m_picture4);
    markLine(line);
}

// While no logo has been saved yet, the marker and a frame point
// out the line.
void QuorvelMainForm::markLine(int line)
{
    if (m_qj.FileNo != kFirstFileNo)
        return;
    LineItem* label = m_lines[static_cast<std::size_t>(line)];
    m_image6->move(label->x() - 15, label->y() - 15);
    m_image6->show();
    m_image6->raise();
    for (int other = 0; other < kLineCount; ++other)
        m_lines[static_cast<std::size_t>(other)]->setFramed(other == line);
}

// The logo selector: the logo becomes the item being edited, marker and
// frames go, and the logo itself replaces a companion on the canvas.
void QuorvelMainForm::Label4_Click()
{
    m_qj.SelItem = item::Logo;
    highlightLogo(false);
    m_image6->hide();
    for (LineItem* label : m_lines)
        label->setFramed(false);
    if (m_image1->holdsPicture())
        m_image1->setPicture(m_picture5);
}

// A line selector: the line becomes the item being edited, shown in the
// lists and buttons and lit.
void QuorvelMainForm::selectLine(int line)
{
    m_qj.SelItem = item::Line1 + line;
    showLineStyle(line);
    highlightLine(line);
}

// A click into an entry box: as a line selector, and the lists' texts
// are remembered for putting back.
void QuorvelMainForm::entryBoxClicked(int line)
{
    m_qj.SelItem = item::Line1 + line;
    applyLineFont(line);
    showLineStyle(line);
    rememberListTexts();
    highlightLine(line);
}

// A key typed into an entry box: the line becomes the item being edited;
// the highlight stays.
void QuorvelMainForm::entryBoxKeyPress(int line)
{
    m_qj.SelItem = item::Line1 + line;
    showLineStyle(line);
    rememberListTexts();
}

// A changed entry box: the text is held to its length and copied onto the
// line, which is marked. Cutting the text changes it again, which runs
// this handling for the cut text before the outer run goes on.
void QuorvelMainForm::entryBoxChanged(int line)
{
    QLineEdit* box = m_entryBoxes[static_cast<std::size_t>(line)];
    // Characters, not UTF-16 units: a cut never splits a surrogate pair.
    const QList<uint> characters = box->text().toUcs4();
    if (characters.size() > kLineLength) {
        showNotice(message::TooManyCharacters);
        box->setText(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()), kLineLength));
    }
    m_lines[static_cast<std::size_t>(line)]->setCaption(box->text());
    markLine(line);
}

// The box reports a change only when its text differs, but a write from
// the step down to 1X is handled as a change whatever the text, so the
// marker and frame come back to the last line written.
void QuorvelMainForm::writeEntryBox(int line, const QString& text)
{
    QLineEdit* box = m_entryBoxes[static_cast<std::size_t>(line)];
    if (box->text() == text)
        entryBoxChanged(line);
    else
        box->setText(text);
}

// A key let go in an entry box: the line shows the box's text and is
// redrawn with its font.
void QuorvelMainForm::entryBoxKeyUp(int line)
{
    m_lines[static_cast<std::size_t>(line)]->setCaption(m_entryBoxes[static_cast<std::size_t>(line)]->text());
    applyLineFont(line);
}

// Entering line 1's box redraws that line with its font.
void QuorvelMainForm::Text2_GotFocus()
{
    applyLineFont(0);
}

// The focus sinks put the remembered list texts back.
void QuorvelMainForm::Text14_GotFocus()
{
    m_combo1->setEditText(m_qj.CurFontText);
}

void QuorvelMainForm::Text15_GotFocus()
{
    m_combo2->setEditText(m_qj.CurSizeText);
}

} // namespace composer
