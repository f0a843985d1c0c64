/*
 * Loads the dial setting window's texts and stored choice from "Dial Setting Information", and
 * writes a changed choice back when OK is pressed. The form keeps the texts in m_state for the
 * window and the stored index in m_savedDialIdx, which ok compares against.
 */
#include "command_sender/core/dial_setting.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

constexpr std::string_view DialSettingSection = "Dial Setting Information";

} // namespace

DialSettingForm::DialSettingForm(SysSub& sys) : m_sys(sys) {}

bool DialSettingForm::LoadDialSettingTexts()
{
    const TextKey keys[] = {{"Title", "Dial Setting", true}, {"Msg01", "How To Dial"},
                            {"optDialName01", "Tone"},       {"optDialName02", "Pulse"},
                            {"ButtonName01", "Ok"},          {"ButtonName02", "Cancel"},
                            {"DialSetting", "0"}};
    auto table = readTextTable(m_sys, DialSettingSection, keys, SmallBuffer, "");
    // The texts are copied before the completeness check, so the window gets whatever was read
    // even when a key was missing.
    m_state.caption = table.caption;
    m_state.prompt = table.at(1);
    m_state.toneOption = table.at(2);
    m_state.pulseOption = table.at(3);
    m_state.okButton = table.at(4);
    m_state.cancelButton = table.at(5);
    if (!table.complete)
        return false;
    // Index 6 is DialSetting. A value that is no number shows msg::RuntimeError and leaves
    // m_savedDialIdx at 0.
    auto saved = toInteger16(table.values[6]);
    if (!saved) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, saved.error().message);
        return false;
    }
    m_savedDialIdx = *saved;
    return true;
}

void DialSettingForm::ok(int chosenOption)
{
    // The chosen option itself is written: for a stored 0 or 1 that is the
    // other value, and a stored value outside them cannot turn a choice of
    // pulse into tone.
    if (chosenOption >= 0 && chosenOption != m_savedDialIdx)
        writeSettingField(m_sys, DialSettingSection, "DialSetting", std::to_string(chosenOption), ValueField,
                          m_state.caption);
    m_state.closeRequested = true;
}

} // namespace command_sender
