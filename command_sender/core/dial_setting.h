#pragma once
// The dial setting window's logic: tone (0) or pulse (1) dialling, stored as
// DialSetting of "Dial Setting Information" in a field of 32 characters.
#include <cstdint>
#include <string>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

struct DialSettingState {
    std::string caption;
    std::string prompt;
    std::string toneOption, pulseOption;
    std::string okButton, cancelButton;
    bool closeRequested = false;
};

class DialSettingForm {
public:
    explicit DialSettingForm(SysSub& sys);

    // LoadDialSettingTexts: the texts and the stored choice. The window opens
    // whatever it gives; SavedDialIdx is 0 when it was not read.
    bool LoadDialSettingTexts();
    // The option to set at the first activation (may be one that does not exist).
    std::int16_t SavedDialIdx() const { return m_savedDialIdx; }
    // OK with the option set now (-1: none): a changed choice is written,
    // then the window closes.
    void ok(int chosenOption);
    void cancel() { m_state.closeRequested = true; }

    const DialSettingState& state() const { return m_state; }

private:
    SysSub& m_sys;
    DialSettingState m_state;
    std::int16_t m_savedDialIdx = 0;
};

} // namespace command_sender
