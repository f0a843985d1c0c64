#pragma once
// A request to stop from outside the program: SIGTERM (a person or the
// system ends it), SIGINT (Ctrl+C) and SIGHUP (its terminal or session went
// away). The handler only notes the signal and wakes whoever waits for it
// (a pipe that an event loop watches, and the wake event that a wait on the
// line polls); the program then ends its run its own way at its next step,
// instead of dying in the middle of it with its objects, its line and its
// result left as they stood.
#include "platform/result.h"

namespace platform {

class WakeEvent;

// Installs the handlers, once for the process (a later call gives the same
// descriptor), and unblocks the three signals, so a caller that blocked
// them can still stop the program. The descriptor (non-blocking, closed on
// exec) becomes readable at each request; it stays open for the process's
// life, so a late signal never writes into a descriptor that was closed and
// reused. An Error when the handlers could not be installed: the signals
// then keep their default action.
Result<int> catchStopSignals();

// The signal that asked last; 0 while none did. Safe from any thread.
int stopSignal();

// Takes the requests pending on the descriptor, so that it waits again.
void takeStopRequests(int descriptor);

// A request also signals wake, so a wait on it ends at once whichever thread
// the signal reaches. The handler keeps a copy of the descriptor for the
// process's life; the process has one such event. An Error when no copy
// could be made: such a wait then sees the request when its time is up.
Status alsoWakeOnStop(const WakeEvent& wake);

} // namespace platform
