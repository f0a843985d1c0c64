#pragma once
// A wait that blocks the program's only thread (the transfer program runs to
// its end before the job goes on) neither paints nor takes input. These two
// steps frame such a wait so that the user sees the windows as they stand
// and nothing clicked or typed during the wait runs once it is over.

namespace logo_preparation {

// Handles the pending paint and layout work (a closed dialog's area, a
// window just locked) without taking user input, then paints every visible
// window at once.
void paintBeforeBlockingWait();

// Drops the mouse, key, wheel and touch input and the close requests that
// queued up during the wait; every other queued event (paints, timers,
// posted work) is handled.
void discardQueuedUserInput();

} // namespace logo_preparation
