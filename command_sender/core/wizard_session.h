#pragma once
// The command wizard's walk through its screens, without a window: the step
// history, the trail of choices, the input checks of Next, Return, and the
// file choice of items that ask for one. The window mirrors this state into
// its controls and hands the user's input back before each Next.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"
#include "command_sender/core/wizard_screen.h"

namespace command_sender {

constexpr int StepCount = 12;
constexpr int TrailCount = 10;
constexpr std::int16_t HeaderScreen = 112;

struct StepEntry {
    std::int16_t ScreenNo = -1;
    std::int16_t ItemPos = -1;
    std::int16_t SeqCode = 0;
};

// An open or save dialog the wizard asks for; the answer is the chosen path,
// or "" when the user cancelled.
struct WizardFileRequest {
    bool save = false;
    std::string filter;
    std::string initialFolder; // a path of this system, or "" for none
    std::string fileName;
};
using WizardFileChooser = std::function<std::string(const WizardFileRequest&)>;

// What a Next did.
enum class NextOutcome {
    Stayed, // a check or a read failed (after its message), or nothing to do
    Moved,  // the next screen is on show
    Final,  // Next on the final page: build, then send or save
};

class WizardSession {
public:
    WizardSession(SysSub& sys, std::string title, WizardFileChooser chooser);

    // Screen 000 going forward, from a fresh state.
    bool start();
    // Shows screen number: forward pushes a new step and reads DefaultPos;
    // otherwise the current step is shown again with its own position.
    // A failure shows its messages and leaves everything as it was.
    bool showScreen(std::int16_t number, bool forward);

    NextOutcome next();
    void back();

    // The user's input, handed in by the window before next().
    void setBoxText(int box, std::string text);
    void setListIndex(int index) { m_listIndex = index; }
    void setOption(int option) { m_option = option; }

    const std::optional<WizardScreen>& screen() const { return m_screen; }
    const std::array<std::string, TextBoxCount>& boxTexts() const { return m_boxes; }
    int listIndex() const { return m_listIndex; }
    // The option set, -1 for none; it survives moves between option pages.
    int option() const { return m_option; }
    const std::array<std::string, TrailCount>& trail() const { return m_trail; }
    // The input box that should take the focus (after a failed check or on
    // entering a text page), or -1.
    int focusBox() const { return m_focusBox; }
    // Whether the page's Return button answers (an option page entered
    // without a preset option disables it).
    bool backEnabled() const;

    std::int16_t stepIndex() const { return m_stepIndex; }
    const std::array<StepEntry, StepCount>& history() const { return m_history; }
    std::int32_t headerNumber() const { return m_headerNumber; }
    // The file chosen on the path taken, without extension; "" when no step
    // still on the path chose one.
    const std::string& itemFilePath() const { return m_itemFilePath; }
    const std::string& title() const { return m_title; }
    // The command key of the path taken: the sequence codes of the steps
    // after screen 000 up to the one before the current (final) page.
    std::string commandKey() const;
    // Whether the first option of the final page is set (send) or another (save).
    bool sendChosen() const { return m_option == 0; }

    // The save dialog of the final page, through the same chooser.
    std::string chooseSaveFile(const std::string& filter);

private:
    NextOutcome nextOnText(int c);
    NextOutcome nextOnOptions(int c);
    NextOutcome nextOnChoice(int c, int position, const std::string& label, std::int16_t target,
                             std::int16_t code);
    NextOutcome advance(int c, std::int16_t target, std::int16_t code);
    bool checkBoxes(int c);
    void setTrail(int c, std::string text);
    void forgetFileChosenFrom(int step);
    // The file dialog of the item at position of step c; false when none was chosen.
    bool chooseItemFile(int c, int position);
    // The path chosen in the dialog of an item, or "" when cancelled.
    std::string browseItemFile(std::int16_t screen, int position);
    bool rememberItemFile(std::int16_t screen, int position);
    void applyScreen(WizardScreen screen, int position);
    StepEntry& current() { return m_history[static_cast<std::size_t>(m_stepIndex)]; }

    SysSub& m_sys;
    std::string m_title;
    WizardFileChooser m_chooser;
    std::string m_dialogFilter;

    std::optional<WizardScreen> m_screen;
    std::array<std::string, TextBoxCount> m_boxes;
    int m_listIndex = -1;
    int m_option = -1;
    int m_focusBox = -1;
    bool m_optionBackEnabled = true;
    std::array<std::int16_t, OptionCount> m_optionTags{};
    std::array<std::string, TrailCount> m_trail;

    std::int16_t m_stepIndex = -1;
    std::array<StepEntry, StepCount> m_history;
    std::int32_t m_headerNumber = 1;
    std::string m_itemFilePath;
    std::string m_itemFileChosen; // m_itemFilePath with its extension, as remembered
    int m_itemFileStep = -1; // the step whose Next chose m_itemFilePath
};

} // namespace command_sender
