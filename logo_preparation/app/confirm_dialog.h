#pragma once
// The dialog with which a job asks before it starts (Continue / Cancel) and
// tells the user that it stopped (OK): five lines of text, sized to them.
#include <QDialog>
#include <array>
#include <string>

#include "logo_preparation/core/state.h"
#include "logo_preparation/core/texts.h"

class QLabel;
class QPushButton;

namespace logo_preparation {

// The "Load/Save" key whose text captions the dialog: the job's operation
// text for the logo and the machine's number of logos.
std::string confirmCaptionKey(int mode, int logoNumber, int imageLogoNum);

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // mode: a dialog_mode confirm or notice.
    ConfirmDialog(const LogoPreparationState& state, int mode, const MessageTexts& texts, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    QPushButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    QLabel* line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }

private:
    bool isNotice() const;
    void setTexts(const LogoPreparationState& state, const MessageTexts& texts);
    void placeControls();
    void click(int index);

    int m_mode;
    bool m_accepted = false;
    std::array<QPushButton*, 2> m_buttons{};
    std::array<QLabel*, 5> m_lines{};
};

// Shows the dialog modally; true when its first button closed it.
bool showConfirmDialog(LogoPreparationState& state, int mode, const MessageTexts& texts, QWidget* parent);

} // namespace logo_preparation
