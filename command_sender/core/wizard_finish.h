#pragma once
// Next on the wizard's final page: build the command file from the walk,
// then send it through the status window (first option) or save it into the
// document.
#include <functional>
#include <string>

#include "command_sender/core/sys_sub.h"
#include "command_sender/core/wizard_session.h"

namespace command_sender {

// What finishing asks of the windows.
struct WizardFinishHost {
    std::function<void(const std::string& text)> setEditorText;
    std::function<void()> hideWizard;
    std::function<void()> sendCommandFile; // the status window, modal
    std::function<void(const std::string& caption)> setMainCaption;
};

enum class FinishOutcome {
    Stay,  // the build failed or the save was cancelled or failed: the final page stays
    Close, // sent or saved: the wizard closes
};

FinishOutcome finishWizard(SysSub& sys, WizardSession& session, const WizardFinishHost& host);

} // namespace command_sender
