#pragma once
// The communication jobs of the main window's File and Dial menus:
// Communication (send the editor text), the switch-off job, Dial ON (hand the
// editor text to the dial pad) and Dial OFF (hang up a modem line). Each puts
// the temporary command file in place and then asks the window side to show
// the status window or the dial pad. Open & Comm lives with the editor
// document (editor_document.h). Messages are titled with the main window's
// caption, passed to each job.
#include <cstdint>
#include <string_view>

#include "command_sender/core/clock.h"
#include "command_sender/core/qv_library.h"
#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

// The windows a job opens, shown modally by the window side.
class JobWindows {
public:
    virtual ~JobWindows() = default;
    // Sends CommandFilePath with CommMode and returns once the run's message is shown.
    virtual void showStatusWindow() = 0;
    // The dial pad, which refuses to dial while CommandFilePath is empty.
    virtual void showDialer() = 0;
};

class CommJobs {
public:
    CommJobs(SysSub& sys, QvLibraryInterface& library, Clock& clock, JobWindows& windows);

    // File menu, Communication: sends the editor text unchanged.
    void Communication(std::string_view editorText, std::string_view title);
    // File menu, ZR Off: switches the register off.
    void RegisterOff(std::string_view title);
    // Dial menu, Dial ON: hands the editor text to the dial pad.
    void DialOn(std::string_view editorText, std::string_view title);
    // Dial menu, Dial OFF: hangs up the modem line.
    void DialOff(std::string_view title);

    // 0 ready to hang up; 101 a mode-change key is missing (the line is then
    // already closed). A value that is no number is a run-time error.
    platform::Result<std::int16_t> PrepareForCommClose();

private:
    // The editor text into the temporary command file; false after message 0.
    bool writeEditorText(std::string_view editorText, std::string_view title);

    SysSub& m_sys;
    QvLibraryInterface& m_library;
    Clock& m_clock;
    JobWindows& m_windows;
};

} // namespace command_sender
