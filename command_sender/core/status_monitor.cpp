/*
 * Runs one transfer of the command file for the status window. load reads the window's texts from
 * the settings and the terminal number from the command file, and any failure marks the window to
 * close on its first activation. The first successful activate hands the window handle and a
 * fixed-size path field to the library and starts the poll timer. Each tick then asks
 * GetReturnCode until it stops answering -1, shows the outcome and requests the close. stop and
 * closedByUser break off a run, and every ending path also closes a dialled line. The window reads
 * all it shows from m_state.
 */
#include "command_sender/core/status_monitor.h"

#include <algorithm>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/text_file.h"

namespace command_sender {
namespace {

// Section of the settings file holding the status window's texts.
constexpr std::string_view StatusSection = "Communication Status Information";
constexpr std::string_view DesignedCaption = "Communication Status";
// Pause after CloseComm on a dialled line.
constexpr std::chrono::milliseconds LineCloseWait{1000};

// Indexes of the status texts that are shown.
constexpr std::size_t RunningText = 0;
// Index 1 is never shown by this class.
constexpr std::size_t FailedText = 2;
constexpr std::size_t DoneText = 3;

// CommMsg1 to CommMsg10 from the settings may replace entries 0 to 9; entry 10 keeps its built-in
// empty text.
const std::array<std::string, 11> BuiltInStatusMsgs = {
    "Now Communicating...", "Quit Communication", "Abort End Communication", "Normal End Communication",
    "", "", "", "", "", "", ""};

} // namespace

std::string commandPathField(std::string_view path)
{
    // Example: "  run.cmd " becomes "run.cmd", a NUL and 504 blanks, 512 bytes in all.
    std::string field(trimBlanks(path));
    field += '\0';
    field.resize(CommandPathFieldSize, ' ');
    return field;
}

platform::Result<std::string> terminalNumberOf(std::string_view content)
{
    // Only empty content fails; content of nothing but blanks yields an empty number.
    if (content.empty())
        return runtimeError("Input past end of file", 62);
    std::size_t at = content.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return std::string();
    // A quoted field runs to the closing quote or the line end, so "\"12\",1" gives "12"; the
    // unquoted "  007 ,1" gives "007" after the trim.
    if (content[at] == '"') {
        auto close = content.find_first_of("\"\r\n", at + 1);
        // When no closing quote or line end follows, npos as the length takes the rest of the
        // content.
        return std::string(content.substr(at + 1, close == std::string_view::npos ? close : close - at - 1));
    }
    auto end = content.find_first_of(",\r\n", at);
    return std::string(trimBlanks(content.substr(at, end == std::string_view::npos ? end : end - at)));
}

StatusMonitor::StatusMonitor(SysSub& sys, QvLibraryInterface& library, Clock& clock, PollTimer& timer)
    : m_sys(sys), m_library(library), m_clock(clock), m_timer(timer)
{
    m_state.caption = std::string(DesignedCaption);
}

void StatusMonitor::load()
{
    // A blank path means there is nothing to send, so the window closes on activation.
    m_unloadOnActivate = trimBlanks(m_sys.CommandFilePath).empty();
    if (!LoadCommStsTexts())
        m_unloadOnActivate = true;
    // The shared command-file field holds 255 bytes; a longer path would
    // arrive cut and name another file.
    if (!m_unloadOnActivate && trimBlanks(m_sys.CommandFilePath).size() > MaxCommandPathBytes) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption,
                    "The command file path is longer than 255 bytes: " + m_sys.CommandFilePath);
        m_unloadOnActivate = true;
    }
    m_monitorStarted = false;
}

bool StatusMonitor::LoadCommStsTexts()
{
    // Built-in texts first, so status messages missing from the settings keep them.
    m_statusMsgs = BuiltInStatusMsgs;
    auto require = [&](std::string_view key, std::string_view defaultValue) {
        return requireSetting(m_sys, StatusSection, key, defaultValue, MediumBuffer, m_state.caption);
    };
    auto title = require("Title", DesignedCaption);
    if (!title)
        return false;
    m_state.caption = *title;
    auto lineText = require("MsgLine01", "Terminal No.  =  ");
    if (!lineText)
        return false;
    std::string terminalNumber;
    if (!ReadTerminalNo(terminalNumber))
        return false;
    // The terminal line joins the configured label and the number as read, before it is checked as
    // an integer.
    m_state.terminalLine = *lineText + terminalNumber;
    auto terminal = toInteger32(terminalNumber);
    if (!terminal) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, terminal.error().message);
        return false;
    }
    // Terminal number 0 keeps the whole run out of sight.
    m_state.offScreen = *terminal == 0;
    auto countText = require("CommMsgCnt", "4");
    if (!countText)
        return false;
    auto count = toInteger16(*countText);
    if (!count) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, count.error().message);
        return false;
    }
    // The count is clamped to 10 and a negative count reads no keys.
    for (int k = 1; k <= std::min<int>(*count, 10); ++k)
        if (auto text = readSetting(m_sys, StatusSection, numberedKey("CommMsg", k), "", MediumBuffer))
            m_statusMsgs[static_cast<std::size_t>(k - 1)] = *text;
    m_state.statusText = m_statusMsgs[RunningText];
    auto button = require("ButtonName01", "Cancel");
    if (!button)
        return false;
    m_state.buttonText = *button;
    return true;
}

bool StatusMonitor::ReadTerminalNo(std::string& terminalNumber)
{
    auto content = loadTextWithLimit(m_sys, m_sys.CommandFilePath, m_state.caption);
    if (!content) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, content.error().message);
        return false;
    }
    auto number = terminalNumberOf(*content);
    if (!number) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, number.error().message);
        return false;
    }
    terminalNumber = *number;
    if (!trimBlanks(terminalNumber).empty())
        return true;
    // The window closes without a message; an unattended caller still
    // learns that the file's header was unusable.
    recordOutcome(m_sys, msg::MalformedCommandFile);
    return false;
}

void StatusMonitor::activate(std::int32_t windowHandle)
{
    // Once a close was requested, later activations do nothing.
    if (m_state.closeRequested)
        return;
    if (m_unloadOnActivate) {
        // Cleared so a second activation before the close cannot repeat the hang-up.
        m_unloadOnActivate = false;
        // A dialled line was handed to this window; ending without a run must
        // not leave the call up.
        closeDialledLine();
        m_state.closeRequested = true;
        return;
    }
    if (!m_monitorStarted) {
        // Asked to end before the transfer began: it never starts.
        if (m_sys.stopSignal != 0) {
            stop();
            return;
        }
        StartCommMonitor(windowHandle);
        // Set only after the hand-off, so tick never polls a run that was not started.
        m_monitorStarted = true;
    }
}

void StatusMonitor::StartCommMonitor(std::int32_t windowHandle)
{
    m_library.SetHwndShm(0, windowHandle);
    const std::string field = commandPathField(m_sys.CommandFilePath);
    m_library.SetCmdfnmShm(field.c_str(), m_sys.CommMode);
    // From here on each timer tick drives tick().
    m_timer.start(PollInterval);
}

void StatusMonitor::tick()
{
    if (!m_monitorStarted || m_state.closeRequested)
        return;
    const std::int32_t result = m_library.GetReturnCode();
    // -1 means the run is still going; the timer keeps ticking.
    if (result == -1)
        return;
    // The timer stops first so no further tick arrives while the message box is open.
    m_timer.stop();
    closeDialledLine();
    m_state.statusText = m_statusMsgs[result == 0 ? DoneText : FailedText];
    if (m_redraw)
        m_redraw();
    // Example: 0 shows TransferDone, 7 shows message 7, and 150 is above 100 and shows
    // LibraryFailed.
    int number = result == 0 ? msg::TransferDone : result <= 100 ? result : msg::LibraryFailed;
    showPlainMessage(m_sys, number, m_state.caption);
    // Only a run that finished by itself asks for the main window back.
    m_state.restoreMainWindow = true;
    m_state.closeRequested = true;
}

void StatusMonitor::stopRun()
{
    m_timer.stop();
    // The worker is asked to stop before a dialled line is closed under it.
    m_library.SetCtrlBreak();
    closeDialledLine();
    showPlainMessage(m_sys, msg::TransferStopped, m_state.caption);
}

void StatusMonitor::stop()
{
    // The guard makes a second stop, for example Cancel followed by the close box, do nothing.
    if (m_state.closeRequested)
        return;
    stopRun();
    m_state.closeRequested = true;
}

void StatusMonitor::closedByUser()
{
    stop();
}

void StatusMonitor::closeDialledLine()
{
    // Only mode 1, a line opened by a modem call, is closed here; a direct serial line is left
    // alone.
    if (m_sys.CommMode != 1)
        return;
    m_library.CloseComm();
    m_clock.sleep(LineCloseWait);
}

} // namespace command_sender
