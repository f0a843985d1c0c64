#pragma once
// The composer program from its start to its main window: one running copy
// per user, then the window's start-up. main() shows the window and runs the
// event loop until the window says the program ends.
#include <filesystem>
#include <memory>

#include "composer/app/first_frame.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/app/zoom_views.h"
#include "composer/core/qj_state.h"
#include "platform/qt/single_instance.h"

namespace composer {

// What lives while the composer runs: the lock that keeps a second copy
// out, the module state, the main window over it and the zoom views.
struct RunningComposer {
    RunningComposer();

    platform::SingleInstance instance;
    QjState qj;
    std::unique_ptr<QuorvelMainForm> form;
    std::unique_ptr<ZoomViews> zoom;  // ends before the main window it refers to
};

// Starts the composer, not yet shown. Nothing, after its message, when
// another copy runs, the runtime folder cannot be used or the screen is too
// narrow: the program then ends, with *endStatus (when given) 1 for the
// folder, which is a failure, and 0 otherwise.
// firstFrame, started by the caller as early as it can and told that the
// application exists, draws the first frame's slow looks while the window is
// built; the window takes them at the end of its start-up.
std::unique_ptr<RunningComposer> startQuorvel(const std::filesystem::path& programFolder,
                                              const std::filesystem::path& currentFolder, int screenWidthPixels,
                                              FirstFramePreparation& firstFrame, int* endStatus = nullptr);

} // namespace composer
