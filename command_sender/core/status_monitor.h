#pragma once
// The status window's logic: one transfer of CommandFilePath over the line
// of CommMode, from handing the file to the communication library to showing
// the run's outcome. The window routes its events here (load, activation,
// the 500 ms poll, Cancel or Ctrl+Break, a close by the user) and redraws
// from state() after each; it closes itself when state().closeRequested is
// set. The controller does not own the window, its timer or the library.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "command_sender/core/clock.h"
#include "command_sender/core/qv_library.h"
#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

// The longest command-file path the shared command-file field carries whole.
constexpr std::size_t MaxCommandPathBytes = 255;
// Size of the path field handed to SetCmdfnmShm.
constexpr std::size_t CommandPathFieldSize = 512;

// The path, a NUL and blanks up to CommandPathFieldSize bytes.
std::string commandPathField(std::string_view path);

// The first field of a command file's first line (the terminal number): up
// to the first comma or the line end, blanks removed, a quoted field without
// its quotes. An empty file is a run-time error.
platform::Result<std::string> terminalNumberOf(std::string_view content);

struct StatusWindowState {
    std::string caption;
    std::string terminalLine; // kept for the window; never shown
    std::string statusText;
    std::string buttonText;
    bool offScreen = false;          // terminal number 0: the run stays invisible
    bool closeRequested = false;     // the window is to close now
    bool restoreMainWindow = false;  // the main window is to return to its normal state
};

class StatusMonitor {
public:
    StatusMonitor(SysSub& sys, QvLibraryInterface& library, Clock& clock, PollTimer& timer);

    // As the window loads: reads the texts and the terminal number.
    void load();
    // As the window activates: closes at once when loading failed, else (the first
    // time) hands the file to the library and starts the poll.
    void activate(std::int32_t windowHandle);
    // At each tick of the poll timer (Timer1): one poll of the library's return code.
    void tick();
    // Cancel or Ctrl+Break: asks the worker to stop, shows message 113, closes.
    void stop();
    // The user closes the window (close box, system menu, session end).
    void closedByUser();

    // Called when the state changed right before a message box, which holds
    // the window until it is answered: the window draws the outcome first.
    void setRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }

    const StatusWindowState& state() const { return m_state; }
    bool monitorStarted() const { return m_monitorStarted; }

private:
    bool LoadCommStsTexts();
    bool ReadTerminalNo(std::string& terminalNumber);
    void StartCommMonitor(std::int32_t windowHandle);
    // Steps of a stop before the window closes.
    void stopRun();
    // A dialled line is closed whenever the window ends.
    void closeDialledLine();

    SysSub& m_sys;
    QvLibraryInterface& m_library;
    Clock& m_clock;
    PollTimer& m_timer;
    std::function<void()> m_redraw;
    StatusWindowState m_state;
    std::array<std::string, 11> m_statusMsgs;
    bool m_unloadOnActivate = false;
    bool m_monitorStarted = false;
};

} // namespace command_sender
