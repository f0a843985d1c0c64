#pragma once
// The wait for the transfer program, which has no time limit: the windows
// stay painted meanwhile, and the main window's Cancel (enabled while a send
// locks the window) is the only control that takes input. Cancel, Escape
// and the close box of the main window ask the program to stop (SIGTERM, so
// it can log how it ended) and end it outright (SIGKILL) when it has not
// ended a few seconds later; the window stays. What else the user clicks or
// types during the wait is dropped, never run once it is over.
#include <sys/types.h>

#include "logo_preparation/core/transfer.h"

class QAbstractButton;

namespace logo_preparation {

// Waits for process to end and reaps it; its end says whether Cancel ended
// it.
platform::Result<ProgramEnd> waitWithCancel(pid_t process, QAbstractButton& cancel);

} // namespace logo_preparation
