/*
 * Reads and writes the ten short-cut dial entries in "Shortening Dial Information" and runs the
 * ShortCut window on top of them. ShortCutBook keeps everything the window shows in m_state.
 * LoadShortCutTexts fills the labels and length limits, and paint opens a preset entry once
 * through search. search fills the name and number boxes from the settings file, and save writes
 * them back through SaveShortCutEntry before calling the entrySaved callback. Both search and save
 * go through checkedEntryNumber, so only entries 1 to 10 are read or written.
 */
#include "command_sender/core/shortcut_book.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

constexpr std::string_view BookSection = "Shortening Dial Information";

} // namespace

ShortcutEntry ReadShortcutEntry(const SysSub& sys, int n)
{
    auto read = [&](std::string_view key) {
        // The default " " makes an absent key count as present with one blank, so no message
        // appears; the trim then turns it into "".
        auto value = readSetting(sys, BookSection, numberedKey(key, n), " ", SmallBuffer);
        return value ? std::string(trimTrailingBlanks(*value)) : std::string();
    };
    ShortcutEntry entry;
    entry.name = read("ShorteningName");
    entry.number = read("ShorteningNo");
    return entry;
}

bool SaveShortCutEntry(const SysSub& sys, int n, std::string_view name, std::string_view number,
                       std::string_view title)
{
    // The && stops after a failed name write, so the number is not tried and only one message 106
    // appears.
    return writeSettingField(sys, BookSection, numberedKey("ShorteningName", n), name, ValueField, title) &&
           writeSettingField(sys, BookSection, numberedKey("ShorteningNo", n), number, ValueField, title);
}

ShortCutBook::ShortCutBook(SysSub& sys, EntrySaved entrySaved) : m_sys(sys), m_entrySaved(std::move(entrySaved))
{
}

bool ShortCutBook::LoadShortCutTexts()
{
    const TextKey keys[] = {{"Title", "Shortening", true}, {"NameMsg", "Name"},
                            {"TelnoMsg", "Telephone No."},   {"ItemLen01", "512"},
                            {"ItemInpLimit01", "1,0,0"},     {"ItemLen02", "512"},
                            {"ItemInpLimit02", "0,0,0"},     {"EditNoMsg", "Edit No."},
                            {"ButtonName01", "Search"},      {"ButtonName02", "Save"},
                            {"ButtonName03", "Cancel"}};
    auto table = readTextTable(m_sys, BookSection, keys, SmallBuffer, "");
    m_state.caption = table.caption;
    m_state.nameLabel = table.at(1);
    m_state.telNoLabel = table.at(2);
    // An index past values means reading stopped before that key: the limit keeps its value and
    // true lets the caller go on to report table.complete. A value that is no number shows message
    // 0 with the conversion error as its text.
    auto length = [&](std::size_t index, int& target) {
        if (index >= table.values.size())
            return true;
        auto value = toInteger16(table.values[index]);
        if (!value) {
            showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, value.error().message);
            return false;
        }
        target = *value;
        return true;
    };
    if (!length(3, m_state.nameMaxLength) || !length(5, m_state.telNoMaxLength))
        return false;
    m_state.editNoLabel = table.at(7);
    m_state.searchButton = table.at(8);
    m_state.saveButton = table.at(9);
    m_state.cancelButton = table.at(10);
    m_state.entryFieldsEnabled = false;
    return table.complete;
}

void ShortCutBook::paint()
{
    // PresetShortCutNo is cleared even when search rejects it, so the preset is tried on the first
    // paint only.
    if (m_sys.PresetShortCutNo == 0)
        return;
    m_state.entryNumber = std::to_string(m_sys.PresetShortCutNo);
    search();
    m_sys.PresetShortCutNo = 0;
}

int ShortCutBook::entryNumber() const
{
    // "12" gives 12, which checkedEntryNumber then rejects; "abc" gives 0, which fails the range
    // check the same way.
    auto value = toInteger16(m_state.entryNumber);
    return value ? *value : 0;
}

std::optional<int> ShortCutBook::checkedEntryNumber()
{
    int n = entryNumber();
    if (n >= 1 && n <= ShortcutEntries)
        return n;
    showPlainMessage(m_sys, msg::EntryNumberRange, m_state.caption);
    entryNumberFocused();
    return std::nullopt;
}

void ShortCutBook::search()
{
    // A blank box only moves the focus back; unlike an out-of-range number, it shows no message.
    if (trimBlanks(m_state.entryNumber).empty()) {
        entryNumberFocused();
        return;
    }
    auto n = checkedEntryNumber();
    if (!n)
        return;
    auto entry = ReadShortcutEntry(m_sys, *n);
    m_state.name = entry.name;
    m_state.number = entry.number;
    m_state.entryFieldsEnabled = true;
    m_state.focus = ShortCutFocus::Name;
}

void ShortCutBook::save()
{
    if (trimBlanks(m_state.entryNumber).empty())
        return;
    auto n = checkedEntryNumber();
    if (!n)
        return;
    if (!SaveShortCutEntry(m_sys, *n, m_state.name, m_state.number, m_state.caption)) {
        // The boxes keep their text so the user can retry, even though the name may already be
        // written.
        m_state.focus = ShortCutFocus::Cancel;
        return;
    }
    if (m_entrySaved)
        m_entrySaved(*n, m_state.name);
    // After a save the boxes are cleared and the entry fields are disabled, so another entry must
    // be searched before it can be edited.
    m_state.entryNumber.clear();
    m_state.name.clear();
    m_state.number.clear();
    entryNumberFocused();
}

void ShortCutBook::entryNumberFocused()
{
    m_state.focus = ShortCutFocus::EntryNumber;
    m_state.entryFieldsEnabled = false;
}

} // namespace command_sender
