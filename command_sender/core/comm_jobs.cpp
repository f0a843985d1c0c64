/*
 * Each job writes the temporary command file, points CommandFilePath at it and asks JobWindows to
 * show the status window or the dial pad, all through the shared SysSub. Dial OFF instead runs the
 * hang-up itself. It writes its file, opens the line, reads the end command, runs the optional
 * mode change in PrepareForCommClose, sends the hang-up and closes the line. Failures end in a
 * message titled with the caller's title.
 */
#include "command_sender/core/comm_jobs.h"

#include <algorithm>
#include <string>

#include "command_sender/core/command_files.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/text_file.h"
#include "platform/debug_log.h"

namespace command_sender {
namespace {

constexpr std::string_view ModemSection = "Modem Information";

} // namespace

CommJobs::CommJobs(SysSub& sys, QvLibraryInterface& library, Clock& clock, JobWindows& windows)
    : m_sys(sys), m_library(library), m_clock(clock), m_windows(windows)
{
}

bool CommJobs::writeEditorText(std::string_view editorText, std::string_view title)
{
    const std::string temp = m_sys.commandTempFile.string();
    // A failed removal is only traced; the write that follows decides the outcome.
    platform::traceFailure(deleteFile(m_sys, temp), "stale command file not removed");
    // A file that could not be written must not be sent: an older one may
    // still be in its place.
    return SaveCommandTempFile(m_sys, editorText, title);
}

void CommJobs::Communication(std::string_view editorText, std::string_view title)
{
    if (trimBlanks(editorText).empty()) {
        showPlainMessage(m_sys, msg::NothingToSend, title);
        return;
    }
    if (!writeEditorText(editorText, title))
        return;
    // CommMode 0 is set before the status window opens, since that window sends the file with this
    // mode.
    m_sys.CommandFilePath = m_sys.commandTempFile.string();
    m_sys.CommMode = 0;
    m_windows.showStatusWindow();
}

void CommJobs::RegisterOff(std::string_view title)
{
    if (!WriteRegisterOffFile(m_sys, title))
        return;
    m_sys.CommandFilePath = m_sys.commandTempFile.string();
    m_sys.CommMode = 0;
    m_windows.showStatusWindow();
}

void CommJobs::DialOn(std::string_view editorText, std::string_view title)
{
    if (trimBlanks(editorText).empty()) {
        // Blank text leaves no file for the dial pad, which then refuses to dial.
        m_sys.CommandFilePath.clear();
    } else {
        if (!writeEditorText(editorText, title))
            return;
        m_sys.CommandFilePath = m_sys.commandTempFile.string();
    }
    m_windows.showDialer();
}

void CommJobs::DialOff(std::string_view title)
{
    if (!WriteDialOffFile(m_sys, title))
        return;
    const std::string temp = m_sys.commandTempFile.string();
    if (m_library.OpenComm(temp.c_str()) != 0) {
        showPlainMessage(m_sys, msg::LineNotOpened, title);
        return;
    }
    auto endCommand = readSetting(m_sys, ModemSection, "EndCommand", "ATH", SmallBuffer);
    if (!endCommand) {
        m_library.CloseComm();
        showPlainMessage(m_sys, msg::KeyMissing, title);
        return;
    }
    // The modem command gets a carriage return, so ATH becomes ATH followed by CR.
    const std::string hangUp = *endCommand + "\r";
    auto prepared = PrepareForCommClose();
    if (!prepared) {
        m_library.CloseComm();
        showPlainMessage(m_sys, msg::RuntimeError, title, prepared.error().message);
        return;
    }
    // A nonzero number comes only from the missing-key paths, which have already closed the line,
    // so the line is not closed again here.
    if (*prepared != 0) {
        showPlainMessage(m_sys, *prepared, title);
        return;
    }
    m_library.SendModem(hangUp.c_str());
    m_library.CloseComm();
    showPlainMessage(m_sys, msg::LineHungUp, title);
}

platform::Result<std::int16_t> CommJobs::PrepareForCommClose()
{
    auto flag = readSetting(m_sys, ModemSection, "ModeChangeFlag", "0", SmallBuffer);
    // A missing flag key counts as no mode change, and only a flag of exactly 1 goes on.
    if (!flag)
        return std::int16_t{0};
    auto flagValue = toInteger16(*flag);
    if (!flagValue)
        return flagValue.error();
    if (*flagValue != 1)
        return std::int16_t{0};
    auto command = readSetting(m_sys, ModemSection, "ModeChangeCommand", "", SmallBuffer);
    if (!command) {
        m_library.CloseComm();
        return std::int16_t{msg::KeyMissing};
    }
    auto wait = readSetting(m_sys, ModemSection, "ModeChangeWait", "2000", SmallBuffer);
    if (!wait) {
        m_library.CloseComm();
        return std::int16_t{msg::KeyMissing};
    }
    auto waitMs = toInteger16(*wait);
    if (!waitMs)
        return waitMs.error();
    // A negative pause is no pause.
    const std::chrono::milliseconds pause{std::max<int>(0, *waitMs)};
    // ModeChangeWait 2000 gives a two-second wait both before and after the mode command.
    m_clock.sleep(pause);
    // The mode command is sent as read, with no carriage return added.
    m_library.SendModem(command->c_str());
    m_clock.sleep(pause);
    return std::int16_t{0};
}

} // namespace command_sender
