#pragma once
// What every window of the command sender works with: the shared state, the
// communication library and the clock. The program passes the real ones;
// tests pass fakes and a short poll interval so a run ends without waiting.
#include <chrono>

#include "command_sender/core/clock.h"
#include "command_sender/core/qv_library.h"
#include "command_sender/core/sys_sub.h"

namespace command_sender::app {

struct AppContext {
    SysSub& sys;
    QvLibraryInterface& library;
    Clock& clock;
    // 0: the poll timers run at the interval the controllers ask for.
    std::chrono::milliseconds pollIntervalOverride{0};
};

} // namespace command_sender::app
