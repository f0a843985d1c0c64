/*
 * Starts one composer. It takes the per-user single-instance lock named "Quorvel", builds the
 * module state, then the main window and the zoom views over that state, and runs the window's
 * load. Only after all of that succeeds does it clear the temporaries that interrupted saves left
 * behind. It returns nullptr in three cases: an unusable runtime folder (status 1, reported on
 * stderr and in a box), a second copy (a notice only, status 0), or a load that refuses a narrow
 * screen.
 */
#include "composer/app/quorvel_program.h"

#include <initializer_list>
#include <iostream>

#include "composer/core/messages.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

namespace composer {

RunningComposer::RunningComposer() : instance("Quorvel") {}

std::unique_ptr<RunningComposer> startQuorvel(const std::filesystem::path& programFolder,
                                              const std::filesystem::path& currentFolder, int screenWidthPixels,
                                              FirstFramePreparation& firstFrame, int* endStatus)
{
    // Every early return except the unusable folder leaves this 0, so the caller treats a second
    // copy or a narrow screen as a normal end.
    if (endStatus != nullptr)
        *endStatus = 0;
    auto composer = std::make_unique<RunningComposer>();
    if (composer->instance.outcome() == platform::SingleInstance::Outcome::FolderUnusable) {
        const std::string problem = composer->instance.problem();
        std::cerr << kProgramTitle << ": " << problem << '\n';
        platform::messageBox(std::string(kProgramTitle) + " cannot start: " + problem + ".", kProgramTitle,
                             platform::mb::IconStop);
        if (endStatus != nullptr)
            *endStatus = 1;
        return nullptr;
    }
    if (!composer->instance.acquired()) {
        showNotice(message::CanNotGoTwice);
        return nullptr;
    }
    // The looks source captures firstFrame by reference and the window keeps it until the looks
    // are shown, so the caller's preparation must outlive that moment at the end of load.
    composer->form = std::make_unique<QuorvelMainForm>(composer->qj, programFolder, currentFolder,
                                                       [&firstFrame] { return firstFrame.take(); });
    composer->zoom = std::make_unique<ZoomViews>(composer->qj, *composer->form, screenWidthPixels);
    if (!composer->form->load(screenWidthPixels))
        return nullptr;
    // What a save killed mid-write left under a temporary name; only the
    // copy that runs may clear it.
    for (const auto& folder : {composer->qj.MaterialDir, composer->qj.LogoDir, currentFolder})
        platform::removeLeftTemporaries(folder);
    return composer;
}

} // namespace composer
