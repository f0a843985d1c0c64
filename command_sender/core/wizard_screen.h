#pragma once
// The command wizard's screens as "Parvane.ini" defines them, each section
// read and checked whole before anything of it is shown: a screen that fails
// names the section and key at fault and leaves the wizard where it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_sender/core/sys_sub.h"

namespace command_sender {

enum class WizardPage : std::int16_t { None = 0, Text = 1, List = 2, Option = 3 };

// Limits of the pages: input boxes of a text page, options of an option
// page, message lines of any page, items of a list page.
constexpr int TextBoxCount = 5;
constexpr int OptionCount = 10;
constexpr int MessageLineCount = 10;
constexpr int ListItemLimit = 1000;

struct WizardItem {
    std::string caption;
    std::int16_t next = 0;  // the screen that follows; -1 on the final page
    std::int16_t code = 0;  // 1 asks for a file
    // Input boxes of a text page only: the box's maximum length, which is
    // also the number of digits its value is padded to, and its input limit.
    std::int16_t maxLength = 0;
    std::string inputLimit;
};

struct WizardScreen {
    std::int16_t number = 0;
    WizardPage page = WizardPage::None;
    std::string cancelCaption;
    std::string backCaption;
    std::string nextCaption;
    std::vector<std::string> messageLines; // none when more than ten are asked for
    std::vector<WizardItem> items;         // every item of the section
    bool itemsShown = false;               // false when the page cannot hold them all

    // Input boxes or options on show (list entries are all shown).
    int visibleCount() const { return itemsShown ? static_cast<int>(items.size()) : 0; }
    // Whether this is the page whose Next ends the wizard.
    bool isFinal() const { return page == WizardPage::Option && !items.empty() && items.front().next == -1; }
};

// Why a screen could not be read: message 101 for a missing or empty key,
// message 0 (with description) for anything else. itemSpecFailed marks an
// item whose text is not "caption,next,code": message 0 and then 101.
struct WizardError {
    int message = 101;
    std::string section;
    std::string key;
    std::string description;
    bool itemSpecFailed = false;
};

// The text of an input box as it is shown once left: a number written with
// leading zeros to the box's maximum length; a box without a maximum length
// (0 or less) keeps its text as typed.
std::string boxTextPadded(const WizardItem& item, std::string_view text);

// "Screen 005 Information".
std::string screenSection(int number);

// The fields of "caption,next,code": next between the first and the last
// comma, code after the last. Nothing when the spec (without trailing
// blanks) ends in a comma; an error description when a field is no number
// or there are fewer than two commas.
struct ItemSpec {
    std::string caption;
    std::int16_t next = 0;
    std::int16_t code = 0;
};
struct ItemSpecResult {
    std::optional<ItemSpec> spec;
    std::string failure; // empty when the only fault is a trailing comma
};
ItemSpecResult parseItemSpec(std::string_view spec);

// An input box's limit "kind,min,max": kind 0 allows digits only, and then a
// range applies when min and max are nonzero and max is at least min.
struct InputLimit {
    std::int16_t kind = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;

    bool digitsOnly() const { return kind == 0; }
    bool hasRange() const { return kind == 0 && min != 0 && max != 0 && max >= min; }
};
InputLimit parseInputLimit(std::string_view text);

// The screen's section read and checked (without DefaultPos, which only a
// forward step reads).
struct ScreenResult {
    std::optional<WizardScreen> screen;
    WizardError error;
};
ScreenResult readWizardScreen(const SysSub& sys, std::int16_t number);

// A screen's DefaultPos.
struct PositionResult {
    std::optional<std::int16_t> position;
    WizardError error;
};
PositionResult readDefaultPosition(const SysSub& sys, std::int16_t number);

// The sequence code of item position (1-based) of a screen.
PositionResult readItemSequence(const SysSub& sys, std::int16_t number, int position);

// Shows the messages of a failed read, titled title, each naming the
// section and key at fault.
void reportWizardError(const SysSub& sys, const WizardError& error, std::string_view title);

// The wizard's own settings: the picture's file name and the caption.
struct WizardInfo {
    std::string imageFileName;
    std::string title;
};
struct WizardInfoResult {
    std::optional<WizardInfo> info;
    WizardError error;
};
WizardInfoResult readWizardInfo(const SysSub& sys);

constexpr std::string_view WizardInfoSection = "Wizard comm Information";
constexpr std::string_view DefaultWizardTitle = "Command Wizard";

} // namespace command_sender
