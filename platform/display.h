#pragma once
// Whether the programs' windows can reach a display, decided before Qt
// starts: Qt ends the process (SIGABRT) when its window system is missing,
// before a program could write its outcome or say why.
//
// The platform named by QT_QPA_PLATFORM or by "-platform NAME" among the
// arguments is taken as it stands unless it is a window system (xcb,
// wayland) that cannot be reached; without one, the X display of DISPLAY or
// the Wayland display of WAYLAND_DISPLAY is tried.
#include <optional>
#include <string>

namespace platform {

struct DisplayChoice {
    // False: no window can be shown; `reason` says why, for standard error.
    bool usable = true;
    // True: the windows are drawn where nobody sees them, as asked
    // ("offscreen", "minimal") or because no display was reachable and the
    // run needs nobody (QT_QPA_PLATFORM=offscreen is then set, for the
    // programs it starts too). Nobody can answer a box then.
    bool offscreen = false;
    std::string reason;
    // Set while Qt may still fall back off screen (QT_QPA_PLATFORM then
    // lists the window system, then "offscreen"): confirmDisplay settles
    // the choice once the application exists and restores the variable.
    bool offscreenFallback = false;
    bool unattended = false;
    std::optional<std::string> platformVariable; // QT_QPA_PLATFORM as it was
};

// Call before the QApplication is created. `unattended` tells that the run
// needs nobody at the screen: without a display it goes on off screen;
// otherwise it is not usable.
DisplayChoice chooseDisplay(int argc, char** argv, bool unattended);

} // namespace platform
