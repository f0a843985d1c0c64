/*
 * Declares the dial setting dialog, which keeps its own DialSettingForm over the shared SysSub and
 * exposes both options and OK for callers to drive it.
 */
#pragma once
// The dial setting window DialSetting: tone or pulse dialling.
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "command_sender/core/dial_setting.h"

namespace command_sender::app {

class DialSettingWindow final : public QDialog {
public:
    explicit DialSettingWindow(SysSub& sys, QWidget* parent = nullptr);

    QRadioButton& tone() { return m_tone; }
    QRadioButton& pulse() { return m_pulse; }
    QPushButton& okButton() { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    DialSettingForm m_form;
    QLabel m_prompt;
    QRadioButton m_tone;
    QRadioButton m_pulse;
    QButtonGroup m_options;
    QPushButton m_ok;
    QPushButton m_cancel;
    // Set by the first showEvent, so the focus is placed only once.
    bool m_activated = false;
};

} // namespace command_sender::app
