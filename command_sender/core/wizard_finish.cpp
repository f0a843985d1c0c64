#include "command_sender/core/wizard_finish.h"

#include "command_sender/core/command_files.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/text_file.h"
#include "platform/dos_path.h"

namespace command_sender {
namespace {

FinishOutcome send(SysSub& sys, const WizardFinishHost& host)
{
    // With a document open the built text goes from the temporary file too;
    // the stored document stays as it was until the user saves it.
    sys.CommandFilePath = sys.commandTempFile.string();
    if (host.setEditorText)
        host.setEditorText(sys.HeldEditorText);
    sys.HeldEditorText.clear();
    if (host.hideWizard)
        host.hideWizard();
    sys.CommMode = 0;
    if (host.sendCommandFile)
        host.sendCommandFile();
    return FinishOutcome::Close;
}

FinishOutcome save(SysSub& sys, WizardSession& session, const WizardFinishHost& host, bool documentCut)
{
    // The built text is exactly what the temporary file holds; writing it in
    // one go replaces the old file only once the new one is complete.
    if (!trimBlanks(sys.DocumentPath).empty()) {
        if (!mayWriteBack(sys, documentCut, sys.DocumentPath, session.title()))
            return FinishOutcome::Stay;
        return SaveEditorText(sys, sys.HeldEditorText, sys.DocumentPath, session.title()) ? FinishOutcome::Close
                                                                                           : FinishOutcome::Stay;
    }
    const std::string name = session.chooseSaveFile(sys.CommandFilterText);
    if (name.empty())
        return FinishOutcome::Stay;
    if (!SaveEditorText(sys, sys.HeldEditorText, name, session.title()))
        return FinishOutcome::Stay;
    if (host.setMainCaption)
        host.setMainCaption(sys.ExeTitle + " - " + std::string(platform::dos_path::lastComponent(name)));
    sys.DocumentPath = name;
    return FinishOutcome::Close;
}

} // namespace

FinishOutcome finishWizard(SysSub& sys, WizardSession& session, const WizardFinishHost& host)
{
    // A build that does not end the wizard gives the text back as it came, so
    // that the next Next builds on it once more instead of on its own result
    // (which would send the command twice).
    const std::string given = sys.HeldEditorText;
    const auto build = BuildCommandFile(sys, session.headerNumber(), session.commandKey(), session.itemFilePath(),
                                        session.title());
    FinishOutcome outcome = FinishOutcome::Stay;
    if (build.built)
        outcome = session.sendChosen() ? send(sys, host) : save(sys, session, host, build.documentCut);
    if (outcome == FinishOutcome::Stay)
        sys.HeldEditorText = given;
    return outcome;
}

} // namespace command_sender
