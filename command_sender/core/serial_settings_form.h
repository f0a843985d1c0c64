#pragma once
// The serial settings window's logic: duplex mode, COM port, data rate and
// PLU text length as option indexes in "Serial Port Information". Only
// indexes that were read from the settings file or chosen by the user are
// written back on OK, so a window whose loading failed cannot overwrite the
// stored settings with values nobody chose.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

enum class SerialGroup { Duplex, ComPort, DataRate, PluText };

struct OptionText {
    std::string caption;
    bool enabled = true;
};

struct SerialSettingsState {
    std::string caption;
    std::string duplexFrame, dataRateFrame, comPortFrame, pluTextFrame;
    std::array<OptionText, 2> duplex;
    std::array<OptionText, 5> dataRate;
    std::array<OptionText, 2> comPort;
    std::array<OptionText, 2> pluText;
    std::string okButton, cancelButton;
    bool closeRequested = false;
};

class SerialSettingsForm {
public:
    explicit SerialSettingsForm(SysSub& sys);

    // LoadInitialTexts: the captions, then the four indexes; the option of
    // each index read is selected. False after message 101 or 0.
    bool LoadInitialTexts();
    // An option clicked (or selected by loading).
    void choose(SerialGroup group, int index);
    // The option set in a group, if any.
    std::optional<std::int16_t> selected(SerialGroup group) const;
    // SaveSerialSettings: writes the known indexes; false after message 106.
    bool SaveSerialSettings();
    // The OK button (cmdOk): save (its result changes nothing), then close.
    void ok();
    void cancel() { m_state.closeRequested = true; }

    const SerialSettingsState& state() const { return m_state; }

private:
    SysSub& m_sys;
    SerialSettingsState m_state;
    std::array<std::optional<std::int16_t>, 4> m_indexes; // by SerialGroup
};

} // namespace command_sender
