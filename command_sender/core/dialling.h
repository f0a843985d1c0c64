#pragma once
// Modem dialling: the dial pad's texts and rules (Dialer) and one call
// attempt (TelePhone): open the line the command file names, send the
// modem's initialisation and dial commands, poll for the connection every
// 500 ms until the time-out, and on success hand the open line to the status
// window. Windows route their events here and redraw from state().
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "command_sender/core/clock.h"
#include "command_sender/core/qv_library.h"
#include "command_sender/core/sys_sub.h"
#include "platform/dial_string.h"

namespace command_sender {

struct DialerTexts {
    std::string caption;
    std::string menuFile, menuFileSet, menuFileExit, menuEdit, menuEditShort;
    std::string telNoLabel, dialButton;
    std::array<std::string, 12> keys;          // cmdNo 0 to 11
    std::string frame;
    std::array<std::string, 10> entryLabels;   // lblSno 0 to 9
    std::array<std::string, 10> shortcutNames; // cmdSno 0 to 9
    bool complete = false;
};

// LoadDialerTexts: in window order; a missing text stops the reading with
// message 101 (the short-cut names are never missing: they may be empty).
DialerTexts LoadDialerTexts(const SysSub& sys);

// The character keypad key index types (0-9, "*", "#").
char keypadCharacter(int index);

// Dial's enabled state after the number box changed.
bool dialEnabledAfterChange(bool enabled, std::string_view commandFilePath, std::string_view number);

// A click on short-cut button index (0 to 9) showing caption: a filled entry
// gives its number for the number box (and its name); an empty one sets
// PresetShortCutNo so that the caller opens the book on it.
struct ShortcutClick {
    bool openBook = false;
    std::string number;
    std::string name;
};
ShortcutClick clickShortcut(SysSub& sys, int index, std::string_view caption);

// Whether number holds only what a modem dial string may.
using platform::isDialString;

struct TelePhoneState {
    std::string caption;
    std::string statusText;
    std::string buttonText;
    bool closeRequested = false;
};

class TelePhone {
public:
    // showStatusWindow shows the status window modally over the open line.
    TelePhone(SysSub& sys, QvLibraryInterface& library, Clock& clock, PollTimer& timer,
              std::function<void()> showStatusWindow);

    // Loading: LoadDialingSettings.
    bool load();
    // The first activation dials number (the number box's text).
    void activate(std::string_view number);
    // One 500 ms poll of the connection.
    void tick();
    // Cancel: hang up and close.
    void cancel();
    // Closed by the user from the title bar.
    void closedByUser();

    const TelePhoneState& state() const { return m_state; }
    std::int32_t TickLimit() const { return m_tickLimit; }

private:
    bool LoadDialingSettings();
    void StartDialling(std::string_view number);
    void hangUp();
    void finish(int message);

    SysSub& m_sys;
    QvLibraryInterface& m_library;
    Clock& m_clock;
    PollTimer& m_timer;
    std::function<void()> m_showStatusWindow;
    TelePhoneState m_state;

    std::int32_t m_timeOutMs = 0;
    std::string m_initCommand;
    std::string m_dialType;
    std::string m_endCommand;
    std::int32_t m_tickCount = 0;
    std::int32_t m_tickLimit = 0;
    float m_startTime = 0;
    bool m_loaded = false;
    bool m_activated = false;
    bool m_dialling = false; // the line is open and the timer polls
};

} // namespace command_sender
