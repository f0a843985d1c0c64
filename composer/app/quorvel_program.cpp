#include "composer/app/quorvel_program.h"

#include "composer/core/messages.h"

namespace composer {

RunningComposer::RunningComposer() : instance("Quorvel") {}

std::unique_ptr<RunningComposer> startQuorvel(const std::filesystem::path& programFolder,
                                              const std::filesystem::path& currentFolder, int screenWidthPixels,
                                              FirstFramePreparation& firstFrame)
{
    auto composer = std::make_unique<RunningComposer>();
    if (!composer->instance.acquired()) {
        showNotice(message::CanNotGoTwice);
        return nullptr;
    }
    composer->form = std::make_unique<QuorvelMainForm>(composer->qj, programFolder, currentFolder,
                                                       [&firstFrame] { return firstFrame.take(); });
    composer->zoom = std::make_unique<ZoomViews>(composer->qj, *composer->form, screenWidthPixels);
    if (!composer->form->load(screenWidthPixels))
        return nullptr;
    return composer;
}

} // namespace composer
