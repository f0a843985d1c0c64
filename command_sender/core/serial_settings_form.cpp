/*
 * Loads the serial-settings dialog's texts and current choices from the settings file and writes
 * the choices back. LoadInitialTexts reads every caption first, then the four index keys in the
 * order of Groups, storing each through choose. m_indexes, one optional per group, is the state
 * that loading, the dialog's choices and saving share. SaveSerialSettings writes only the groups
 * holding an index, and ok saves and then requests the close.
 */
#include "command_sender/core/serial_settings_form.h"

#include "command_sender/core/main_texts.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

constexpr std::string_view TextSection = "Initial Screen Information";
constexpr std::string_view SerialSection = "Serial Port Information";

struct GroupKeys {
    SerialGroup group;
    const char* key;
    // The number of choices in the group. An index at or above it is not kept.
    int options;
    bool padded; // written in a blank-padded field
};
// In the order they are read and written.
constexpr GroupKeys Groups[] = {{SerialGroup::Duplex, "DuplexTypeIdx", 2, true},
                                {SerialGroup::ComPort, "ComPortIdx", 2, true},
                                {SerialGroup::DataRate, "DataRateIdx", 5, false},
                                {SerialGroup::PluText, "PLUTextIdx", 2, false}};

// Uses the enumerator's value as the position in m_indexes.
std::size_t slot(SerialGroup group) { return static_cast<std::size_t>(group); }

} // namespace

SerialSettingsForm::SerialSettingsForm(SysSub& sys) : m_sys(sys) {}

bool SerialSettingsForm::LoadInitialTexts()
{
    auto& s = m_state;
    struct Text {
        TextKey key;
        std::string* caption;
        // Non-null only for texts that may end in the ",0"-style flag split by splitFlaggedText.
        bool* enabled; // a text with an optional flag
    };
    // Title comes first because its value becomes s.caption, which every later requireSetting call
    // passes as its caption.
    std::vector<Text> texts = {{{"Title", "Initial", true}, &s.caption, nullptr},
                               {{"FrameName01", "Duplex type"}, &s.duplexFrame, nullptr},
                               {{"DuplexName01", "Half-duplex"}, &s.duplex[0].caption, nullptr},
                               {{"DuplexName02", "Full-duplex"}, &s.duplex[1].caption, nullptr},
                               {{"FrameName02", "Data rate"}, &s.dataRateFrame, nullptr}};
    const char* rates[] = {"38400bps", "19200bps", "9600bps", "4800bps", "1200bps"};
    // The i-th rate text fills dataRate[i], caption and enabled flag alike.
    for (std::size_t i = 0; i < 5; ++i)
        texts.push_back({{numberedKey("DataRateName", static_cast<int>(i + 1)), rates[i]}, &s.dataRate[i].caption,
                         &s.dataRate[i].enabled});
    texts.push_back({{"FrameName03", "Com port"}, &s.comPortFrame, nullptr});
    texts.push_back({{"ComPortName01", "COM1"}, &s.comPort[0].caption, nullptr});
    texts.push_back({{"ComPortName02", "COM2"}, &s.comPort[1].caption, nullptr});
    texts.push_back({{"PLUTextFrameName", "PLU Text"}, &s.pluTextFrame, nullptr});
    texts.push_back({{"PLUTextName01", "12character"}, &s.pluText[0].caption, &s.pluText[0].enabled});
    texts.push_back({{"PLUTextName02", "16character"}, &s.pluText[1].caption, &s.pluText[1].enabled});
    texts.push_back({{"ButtonName01", "Ok"}, &s.okButton, nullptr});
    texts.push_back({{"ButtonName02", "Cancel"}, &s.cancelButton, nullptr});

    for (const auto& text : texts) {
        auto value = requireSetting(m_sys, TextSection, text.key.key, text.key.defaultValue, MediumBuffer, s.caption);
        // The first missing key stops the load. Texts stored before it stay.
        if (!value)
            return false;
        if (text.enabled != nullptr) {
            auto flagged = splitFlaggedText(*value);
            *text.caption = flagged.caption;
            *text.enabled = flagged.enabled;
        } else {
            *text.caption = *value;
        }
    }
    for (const auto& group : Groups) {
        auto value = requireSetting(m_sys, SerialSection, group.key, "1", MediumBuffer, s.caption);
        if (!value)
            return false;
        auto index = toInteger16(*value);
        // A negative index becomes error 5 and is shown as message 0, the same way as a value that
        // is no number.
        if (index && *index < 0)
            index = runtimeError("Invalid procedure call or argument", 5);
        if (!index) {
            showPlainMessage(m_sys, msg::RuntimeError, s.caption, index.error().message);
            return false;
        }
        // An out-of-range index falls back to 0. DataRateIdx "7" with 5 options chooses 0, "4"
        // chooses the last one, and "1.5" rounds to 2.
        choose(group.group, *index < group.options ? *index : 0);
    }
    return true;
}

void SerialSettingsForm::choose(SerialGroup group, int index)
{
    m_indexes[slot(group)] = static_cast<std::int16_t>(index);
}

std::optional<std::int16_t> SerialSettingsForm::selected(SerialGroup group) const
{
    return m_indexes[slot(group)];
}

bool SerialSettingsForm::SaveSerialSettings()
{
    for (const auto& group : Groups) {
        const auto& index = m_indexes[slot(group.group)];
        // A group never chosen, for instance because the load stopped before it, is skipped, so
        // its key keeps its value in the file.
        if (!index)
            continue;
        const std::string value = std::to_string(*index);
        bool written = group.padded
                           ? writeSettingField(m_sys, SerialSection, group.key, value, ValueField, m_state.caption)
                           : writeSetting(m_sys, SerialSection, group.key, value, m_state.caption);
        // The first failed write stops the save. Keys written before it stay written.
        if (!written)
            return false;
    }
    return true;
}

void SerialSettingsForm::ok()
{
    // The close is requested whatever the save returned.
    SaveSerialSettings();
    m_state.closeRequested = true;
}

} // namespace command_sender
