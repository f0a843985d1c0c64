/*
 * Builds the tone-or-pulse dialog around a DialSettingForm. The two radio buttons form a group
 * with ids 0 and 1. OK hands the checked id to the form before accepting, and Cancel tells the
 * form before rejecting. The form supplies every caption and the saved choice.
 */
#include "command_sender/app/dial_setting_window.h"

#include "command_sender/app/window_places.h"

namespace command_sender::app {

DialSettingWindow::DialSettingWindow(SysSub& sys, QWidget* parent)
    : QDialog(parent), m_form(sys), m_prompt(this), m_tone(this), m_pulse(this), m_ok(this), m_cancel(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, 3600, 2400);
    placeInTwips(m_prompt, 240, 180, 3120, 300);
    placeInTwips(m_tone, 480, 600, 2640, 300);
    placeInTwips(m_pulse, 480, 960, 2640, 300);
    placeInTwips(m_ok, 360, 1680, 1320, 420);
    placeInTwips(m_cancel, 1920, 1680, 1320, 420);
    // These ids are what checkedId returns and what SavedDialIdx is looked up by; a saved index
    // with no button leaves neither option checked.
    m_options.addButton(&m_tone, 0);
    m_options.addButton(&m_pulse, 1);
    m_ok.setDefault(true);
    connect(&m_ok, &QPushButton::clicked, this, [this] {
        m_form.ok(m_options.checkedId());
        accept();
    });
    connect(&m_cancel, &QPushButton::clicked, this, [this] {
        m_form.cancel();
        reject();
    });
    centreOnScreen(*this);
    m_form.LoadDialSettingTexts();
    const auto& state = m_form.state();
    setWindowTitle(qtText(state.caption));
    m_prompt.setText(qtText(state.prompt));
    m_tone.setText(qtText(state.toneOption));
    m_pulse.setText(qtText(state.pulseOption));
    m_ok.setText(qtText(state.okButton));
    m_cancel.setText(qtText(state.cancelButton));
    // The stored choice is set at once, so OK before the first activation
    // cannot take "no option" for a change.
    if (auto* button = m_options.button(m_form.SavedDialIdx()))
        button->setChecked(true);
}

void DialSettingWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus goes to the saved option only on the first show; later shows leave the focus where
    // the dialog has it.
    if (m_activated)
        return;
    m_activated = true;
    if (auto* button = m_options.button(m_form.SavedDialIdx()))
        button->setFocus();
}

} // namespace command_sender::app
