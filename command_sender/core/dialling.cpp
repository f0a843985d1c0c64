/*
 * Reads the dial pad's texts and short-cut entries, and runs one modem call. TelePhone::load reads
 * "Dialing Information", the modem commands and the dial type, then derives the poll limit.
 * activate dials only once. After that, tick polls ChkConnect until it connects, fails or times
 * out. Failures end in finish, which shows a message and requests closing. After placing the call,
 * hangUp sends the end command and closes the line. On connection the open line goes to the status
 * window, and closeRequested keeps cancel from touching it afterwards.
 */
#include "command_sender/core/dialling.h"

#include <unistd.h>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/shortcut_book.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

constexpr std::string_view DialSection = "Dial Information";
constexpr std::string_view DialingSection = "Dialing Information";
constexpr std::string_view ModemSection = "Modem Information";
constexpr std::chrono::milliseconds ModemInitWait{5000};

} // namespace

DialerTexts LoadDialerTexts(const SysSub& sys)
{
    std::vector<TextKey> keys = {{"Title", "Dial", true},
                                 {"Menu01Title", "File(&f)"},
                                 {"Menu01Member1", "Dial Setting(&s)"},
                                 {"Menu01Member2", "Exit(&x)"},
                                 {"Menu02Title", "Edit(&e)"},
                                 {"Menu02Member1", "Shortening Edit(&s)"},
                                 {"TelnoMsg", "Telephone No."},
                                 {"DialButton", "Dialing"}};
    const char* keyTexts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"};
    for (int k = 0; k < 12; ++k)
        keys.push_back({numberedKey("NumButton", k + 1), keyTexts[k]});
    keys.push_back({"FrameName", "Shortening Dial"});

    DialerTexts texts;
    auto table = readTextTable(sys, DialSection, keys, SmallBuffer, "");
    texts.caption = table.caption;
    // Table indexes follow the key order: 0 Title, 1 to 7 the menus, label and button, 8 to 19 the
    // twelve keypad keys, 20 the frame.
    std::string* targets[] = {&texts.menuFile, &texts.menuFileSet, &texts.menuFileExit,
                              &texts.menuEdit, &texts.menuEditShort, &texts.telNoLabel, &texts.dialButton};
    for (std::size_t i = 0; i < std::size(targets); ++i)
        *targets[i] = table.at(i + 1);
    for (std::size_t k = 0; k < 12; ++k)
        texts.keys[k] = table.at(8 + k);
    texts.frame = table.at(20);
    // A missing text leaves complete false and skips every short-cut entry.
    if (!table.complete)
        return texts;
    for (int entry = 1; entry <= ShortcutEntries; ++entry) {
        // Each entry's label is required and defaults to its own number; the name comes from the
        // short-cut book and may be empty.
        auto label = requireSetting(sys, DialSection, numberedKey("ShorteningMsg", entry), std::to_string(entry),
                                    SmallBuffer, texts.caption);
        if (!label)
            return texts;
        texts.entryLabels[static_cast<std::size_t>(entry - 1)] = *label;
        texts.shortcutNames[static_cast<std::size_t>(entry - 1)] = ReadShortcutEntry(sys, entry).name;
    }
    texts.complete = true;
    return texts;
}

char keypadCharacter(int index)
{
    if (index >= 0 && index <= 9)
        return static_cast<char>('0' + index);
    // 10 gives '*'; any other index outside 0 to 9, negative ones included, gives '#'.
    return index == 10 ? '*' : '#';
}

bool dialEnabledAfterChange(bool enabled, std::string_view commandFilePath, std::string_view number)
{
    // A disabled button needs both a command file and a number. An enabled one stays enabled with
    // only a number, e.g. an empty path and "123" stays enabled.
    if (!enabled)
        return !commandFilePath.empty() && !number.empty();
    return !number.empty();
}

ShortcutClick clickShortcut(SysSub& sys, int index, std::string_view caption)
{
    ShortcutClick click;
    if (trimBlanks(caption).empty()) {
        // The book is opened on the 1-based entry, so button 0 presets entry 1.
        sys.PresetShortCutNo = static_cast<std::int16_t>(index + 1);
        click.openBook = true;
        return click;
    }
    auto entry = ReadShortcutEntry(sys, index + 1);
    click.number = entry.number;
    click.name = entry.name;
    return click;
}

TelePhone::TelePhone(SysSub& sys, QvLibraryInterface& library, Clock& clock, PollTimer& timer,
                     std::function<void()> showStatusWindow)
    : m_sys(sys), m_library(library), m_clock(clock), m_timer(timer), m_showStatusWindow(std::move(showStatusWindow))
{
}

bool TelePhone::load()
{
    m_timer.stop();
    // Zeroed first so that a failed load leaves a time-out of 0 and a tick limit of 0.
    m_timeOutMs = 0;
    m_loaded = LoadDialingSettings();
    // Floor division by the 500 ms poll: 30000 gives 60 ticks and 30250 also 60, while -750 gives
    // -2.
    m_tickLimit = m_timeOutMs >= 0 ? m_timeOutMs / 500 : -((-m_timeOutMs + 499) / 500);
    m_tickCount = 0;
    m_activated = false;
    return m_loaded;
}

bool TelePhone::LoadDialingSettings()
{
    const TextKey keys[] = {{"Title", "Dialing", true}, {"Msg01", "Dialing..."}, {"ButtonName01", "Cancel"},
                            {"TimeOut", "30000"}};
    auto table = readTextTable(m_sys, DialingSection, keys, SmallBuffer, "");
    m_state.caption = table.caption;
    m_state.statusText = table.at(1);
    m_state.buttonText = table.at(2);
    if (!table.complete)
        return false;
    auto timeOut = toInteger32(table.values[3]);
    if (!timeOut) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, timeOut.error().message);
        return false;
    }
    m_timeOutMs = *timeOut;
    // A missing InitCommand becomes empty, which skips the initialisation send.
    m_initCommand = readSetting(m_sys, ModemSection, "InitCommand", "", SmallBuffer).value_or("");
    auto dialSetting = requireSetting(m_sys, "Dial Setting Information", "DialSetting", "0", SmallBuffer,
                                      m_state.caption);
    if (!dialSetting)
        return false;
    auto dialType = toInteger16(*dialSetting);
    if (!dialType) {
        showPlainMessage(m_sys, msg::RuntimeError, m_state.caption, dialType.error().message);
        return false;
    }
    // Kept as decimal text: "0" dials by tone and any other value by pulse.
    m_dialType = std::to_string(*dialType);
    auto endCommand = requireSetting(m_sys, ModemSection, "EndCommand", "ATH0", SmallBuffer, m_state.caption);
    if (!endCommand)
        return false;
    m_endCommand = *endCommand + "\r";
    return true;
}

void TelePhone::activate(std::string_view number)
{
    // Only the first activation acts; later ones do nothing.
    if (m_activated)
        return;
    m_activated = true;
    // Without every setting there is no hang-up command and no time-out:
    // a call placed now could not be ended.
    if (!m_loaded) {
        m_state.closeRequested = true;
        return;
    }
    const std::string trimmed(trimBlanks(number));
    m_state.statusText += " - " + trimmed;
    StartDialling(trimmed);
}

void TelePhone::StartDialling(std::string_view number)
{
    // An invalid number fails before the line is opened, so there is nothing to close.
    if (!isDialString(number)) {
        finish(msg::ModemFailed);
        return;
    }
    if (m_library.OpenComm(m_sys.CommandFilePath.c_str()) != 0) {
        finish(msg::LineNotOpened);
        return;
    }
    if (!trimBlanks(m_initCommand).empty()) {
        const std::string init = std::string(trimBlanks(m_initCommand)) + "\r";
        // Before dialling only the line is closed, since no call exists yet to hang up.
        if (m_library.SendModem(init.c_str()) != 0) {
            m_library.CloseComm();
            finish(msg::ModemFailed);
            return;
        }
    }
    // The 5-second wait runs even when no initialisation command was sent.
    m_clock.sleep(ModemInitWait);
    // Number "123" with dial type "0" gives "ATDT123\r".
    const std::string dial = (m_dialType == "0" ? "ATDT" : "ATDP") + std::string(number) + "\r";
    if (m_library.SendModem(dial.c_str()) != 0) {
        m_library.CloseComm();
        finish(msg::ModemFailed);
        return;
    }
    m_tickCount = 0;
    m_startTime = m_clock.secondsOfDay();
    m_dialling = true;
    m_timer.start(PollInterval);
}

void TelePhone::tick()
{
    if (!m_dialling)
        return;
    const std::int32_t result = m_library.ChkConnect();
    // -1 means still waiting, 0 connected, and anything else a failure.
    if (result == -1) {
        ++m_tickCount;
        const float elapsed = (m_clock.secondsOfDay() - m_startTime) * 1000.0f;
        // Either limit ends the call. Elapsed is in milliseconds from secondsOfDay, and the tick
        // count backs it up, e.g. 60 ticks for the 30000 default.
        if (elapsed > static_cast<float>(m_timeOutMs) || m_tickCount > m_tickLimit) {
            hangUp();
            finish(msg::NoConnection);
        }
        return;
    }
    if (result != 0) {
        hangUp();
        finish(msg::ModemFailed);
        return;
    }
    m_timer.stop();
    m_dialling = false;
    // The line stays open and is handed over by these calls. The status window runs before the
    // close is requested.
    m_library.SetHcomShm();
    m_library.SetMMPidShm(static_cast<std::int32_t>(::getpid()));
    m_sys.CommMode = 1;
    if (m_showStatusWindow)
        m_showStatusWindow();
    m_state.closeRequested = true;
}

void TelePhone::hangUp()
{
    m_timer.stop();
    m_dialling = false;
    // The end command's result is not checked; the line is closed anyway.
    m_library.SendModem(m_endCommand.c_str());
    m_library.CloseComm();
}

void TelePhone::finish(int message)
{
    m_timer.stop();
    m_dialling = false;
    showPlainMessage(m_sys, message, m_state.caption);
    m_state.closeRequested = true;
}

void TelePhone::cancel()
{
    // After a close is requested, including after a connection handed the line over, cancel leaves
    // the line alone.
    if (m_state.closeRequested)
        return;
    hangUp();
    m_state.closeRequested = true;
}

void TelePhone::closedByUser()
{
    cancel();
}

} // namespace command_sender
