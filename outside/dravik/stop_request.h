#pragma once
// A request to stop (SIGTERM, SIGINT, SIGHUP: the caller's Cancel, a
// closed terminal) is noted, not obeyed at once, so the run ends at its
// next step with its log line and without a half-made copy. Once the logo is
// in the outbox the request no longer changes the outcome. A run stuck in
// the system can still be ended with SIGKILL: it leaves no logo, only its
// start line in the log.
//
// SIGXFSZ (a file-size limit reached) is ignored: the write then fails with
// EFBIG, which the run reports like a full disk instead of dying mid-copy.
namespace dravik {

void installStopHandlers();

// The signal that asked the run to stop, 0 while none did.
int stopSignal();

} // namespace dravik
