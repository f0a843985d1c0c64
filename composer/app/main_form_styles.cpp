// Fonts, sizes and styles of the selected text line.
#include <QComboBox>
#include <QLineEdit>

#include "composer/app/canvas.h"
#include "composer/app/character_set.h"
#include "composer/app/clickable_label.h"
#include "composer/app/quorvel_main_form.h"

namespace composer {

void QuorvelMainForm::Combo1_Click()
{
    int line = 0;
    const bool lineSelected = selectedLine(line);
    if (lineSelected) {
        m_qj.FName[static_cast<std::size_t>(line)] = m_combo1->currentText();
        // Qt draws without character sets: the name alone changes the line.
        applyLineFont(line);
    }
    // The probe: the set of the face just chosen, shown in Text17.
    m_text16->setText("test");
    QFont probe = m_text16->font();
    probe.setFamily(m_combo1->currentText());
    m_text16->setFont(probe);
    const int characterSet = static_cast<std::int16_t>(characterSetOf(probe.family()));
    m_text17->setText(QString::number(characterSet));
    if (lineSelected)
        m_qj.FCharset[static_cast<std::size_t>(line)] = characterSet;
}

void QuorvelMainForm::Combo1_KeyPress()
{
    m_text14->setFocus();
}

void QuorvelMainForm::Combo2_Click()
{
    int line = 0;
    if (!selectedLine(line))
        return;
    m_qj.FSize[static_cast<std::size_t>(line)] = m_combo2->currentText().toDouble();
    applyLineFont(line);
}

void QuorvelMainForm::Combo2_KeyPress()
{
    m_text15->setFocus();
}

void QuorvelMainForm::styleButtonClicked(StyleLetter letter)
{
    auto& flags = letter == StyleLetter::Bold ? m_qj.Bold : letter == StyleLetter::Italic ? m_qj.Italic : m_qj.Under;
    auto* button = m_styleButtons[static_cast<std::size_t>(letter)];
    int line = 0;
    if (selectedLine(line)) {
        int& flag = flags[static_cast<std::size_t>(line)];
        // A flag of any other value is left alone, and so is the picture.
        if (flag == style::Off || flag == style::On) {
            flag = flag == style::Off ? style::On : style::Off;
            button->setPixmap(styleButtonPicture(letter, flag == style::On));
            button->setProperty("styleOn", flag == style::On);
        }
    }
    // Every line's label shows its flags again, selected or not.
    for (int other = 0; other < kLineCount; ++other)
        applyLineFont(other);
}

} // namespace composer
