#pragma once
// The short-cut dial book: ten entries of a name and a telephone number in
// "Shortening Dial Information", and the logic of the window that edits
// them. Values are stored as exactly 32 characters (cut or blank-padded).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

constexpr int ShortcutEntries = 10;

struct ShortcutEntry {
    std::string name;
    std::string number;
};

// ReadShortcutEntry: entry n (1 to 10); a value that is missing or blank
// reads as "".
ShortcutEntry ReadShortcutEntry(const SysSub& sys, int n);

// SaveShortCutEntry: name, then number, each as 32 characters. A failed write
// shows message 106 titled title and gives false; the number is then not
// written when the name failed.
bool SaveShortCutEntry(const SysSub& sys, int n, std::string_view name, std::string_view number,
                       std::string_view title);

enum class ShortCutFocus { EntryNumber, Name, Cancel };

struct ShortCutState {
    std::string caption;
    std::string nameLabel, telNoLabel, editNoLabel;
    std::string searchButton, saveButton, cancelButton;
    int nameMaxLength = 0;  // 0: no limit
    int telNoMaxLength = 0;
    std::string entryNumber, name, number; // the three boxes
    bool entryFieldsEnabled = false;
    ShortCutFocus focus = ShortCutFocus::EntryNumber;
};

// The window ShortCut. entrySaved(n, name) sets the dial pad's button of
// entry n to name after a save.
class ShortCutBook {
public:
    using EntrySaved = std::function<void(int n, const std::string& name)>;
    ShortCutBook(SysSub& sys, EntrySaved entrySaved);

    // Loading: the texts; the entry fields start disabled. False after message 101 or 0.
    bool LoadShortCutTexts();
    // Painting: opens the preset entry once.
    void paint();
    void search();
    void save();
    // The entry number box or the Search button received the focus.
    void entryNumberFocused();
    // The user edits the boxes.
    void setEntryNumber(std::string text) { m_state.entryNumber = std::move(text); }
    void setName(std::string text) { m_state.name = std::move(text); }
    void setNumber(std::string text) { m_state.number = std::move(text); }

    const ShortCutState& state() const { return m_state; }

private:
    // The entry number of the box, or 0 when it is no number.
    int entryNumber() const;
    // The entry number when it is 1 to 10; otherwise message 107 and the
    // focus back to the entry number box.
    std::optional<int> checkedEntryNumber();

    SysSub& m_sys;
    EntrySaved m_entrySaved;
    ShortCutState m_state;
};

} // namespace command_sender
