/*
 * Runs one send or convert job, chosen by state.jobKind, against the shared LogoPreparationState,
 * and records its outcome through finish in jobEnd and jobProblem. A send either takes the newest
 * logo bitmap (in the unattended mode) or asks for confirmation and a picture. It then previews
 * the logo, locks the main window and runs the transfer program. A convert confirms, picks a
 * picture, previews, then loops on a save dialog. Every path of runSend and runConvert ends in
 * endJob, which deletes the transfer temp files.
 */
#include "logo_preparation/app/job_controller.h"

#include "logo_preparation/app/confirm_dialog.h"
#include "logo_preparation/app/preview_window.h"
#include "logo_preparation/app/transfer_wait.h"
#include "logo_preparation/core/transfer.h"
#include "logo_preparation/core/work_files.h"
#include "platform/message_box.h"
#include "platform/qt/file_dialog.h"

namespace logo_preparation {
namespace {

// Label and pattern pairs, separated by bars; the first entry offers both picture kinds at once.
constexpr const char* PictureFilter = "BMP,PCX(*.bmp,*.pcx)|*.bmp;*.pcx|BMP(*.bmp)|*.bmp|PCX(*.pcx)|*.pcx|All(*.*)|*.*";
constexpr const char* DataFileFilter = "ECRdata(*.fd)|*.fd|All(*.*)|*.*";

// An unattended run's reason names the picture: in one mode the program
// chose it, and the caller must learn which one failed.
std::string notConvertedText(const LogoPreparationState& state)
{
    return "the picture " + state.sourcePicturePath.string() +
           " was not converted, or its logo was not accepted in the preview";
}

} // namespace

JobController::JobController(LogoPreparationState& state, JobServices services, const MessageTexts& texts,
                             QWidget* owner, std::function<void(bool)> lock, QAbstractButton* cancel)
    : m_state(state), m_services(std::move(services)), m_texts(texts), m_owner(owner), m_lock(std::move(lock)),
      m_cancel(cancel)
{
}

void JobController::run()
{
    // Reset first, so that no earlier job's outcome survives, and a job kind that matches neither
    // branch leaves NotRun with no problem text.
    m_state.jobEnd = JobEnd::NotRun;
    m_state.jobProblem.clear();
    if (m_state.jobKind == job_kind::Send)
        runSend();
    else if (m_state.jobKind == job_kind::Convert)
        runConvert();
}

void JobController::runSend()
{
    const auto mode = m_state.startMode();
    // The unattended send mode shows no dialog: the newest bitmap in the logo folder becomes the
    // picture, and finding none ends the job as Failed, naming the folder.
    if (mode == StartMode::ChildSendUncndQVbyDF) {
        auto newest = findNewestBitmap(m_state.programFolder / file_name::LogoFolder);
        if (!newest) {
            finish(JobEnd::Failed, "no logo bitmap in " + (m_state.programFolder / file_name::LogoFolder).string());
            return endJob();
        }
        m_state.sourcePicturePath = *newest;
    } else {
        // A refused confirmation still shows the cancelled notice before the job is recorded as
        // Cancelled.
        if (!showConfirmDialog(m_state, dialog_mode::ConfirmSend, m_texts, m_owner)) {
            showConfirmDialog(m_state, dialog_mode::NoticeSendCancelled, m_texts, m_owner);
            finish(JobEnd::Cancelled, "the send was cancelled");
            return endJob();
        }
        // ChildSendUncndQV opens the picture dialog in the logo folder; every other mode opens it
        // in the program folder.
        auto folder = mode == StartMode::ChildSendUncndQV ? m_state.programFolder / file_name::LogoFolder
                                                          : m_state.programFolder;
        if (!choosePicture("", folder)) {
            finish(JobEnd::Cancelled, "no picture was chosen");
            return endJob();
        }
    }
    m_state.transferFilePath = m_state.programFolder / file_name::HandOver;
    // The window stays locked through both the preview and the transfer. Every return in sendImage
    // comes back here, so the unlock follows each outcome.
    m_lock(true);
    sendImage();
    m_lock(false);
    endJob();
}

void JobController::sendImage()
{
    if (!showPreview(m_state, dialog_mode::PreviewSend, m_services.converter, m_texts, m_owner))
        return finish(JobEnd::Cancelled, notConvertedText(m_state));
    // With no Cancel button, an empty ProgramWait is passed to sendConvertedImage.
    ProgramWait wait;
    if (m_cancel)
        wait = [this](pid_t process) { return waitWithCancel(process, *m_cancel); };
    auto sent = sendConvertedImage(m_state, m_services.transferProgram, wait);
    // An error from sendConvertedImage itself is both recorded and shown, and the outcome switch
    // is skipped.
    if (!sent) {
        finish(JobEnd::Failed, sent.error().message);
        return report(sent.error());
    }
    // Each SendEnd maps to a JobEnd. Failures and a cancel also tell the user in a box, while
    // Transferred and LeftForCaller both count as Done.
    switch (sent->end) {
    case SendEnd::StartFailed:
        finish(JobEnd::Failed, "the transfer program " + m_services.transferProgram.string() + " could not be started");
        break;
    case SendEnd::TransferFailed: {
        const std::string why = "the transfer program " + sent->transfer.describe();
        finish(JobEnd::Failed, why + "; the logo was not sent");
        platform::messageBox(transferFailureText(why, m_state.programFolder), m_texts.windowTitle(),
                             platform::mb::Ok | platform::mb::IconStop);
        break;
    }
    case SendEnd::Cancelled:
        finish(JobEnd::Cancelled, "the transfer was cancelled and the transfer program ended; the logo was not sent");
        platform::messageBox(transferCancelledText(m_services.transferProgram, m_state.programFolder),
                             m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
        break;
    case SendEnd::Transferred:
    case SendEnd::LeftForCaller:
        finish(JobEnd::Done);
        break;
    }
    // A problem reported with the result is shown after any outcome box, even when the send
    // succeeded.
    if (sent->problem)
        platform::messageBox(*sent->problem, m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
}

void JobController::runConvert()
{
    if (!showConfirmDialog(m_state, dialog_mode::ConfirmConvert, m_texts, m_owner)) {
        showConfirmDialog(m_state, dialog_mode::NoticeConvertCancelled, m_texts, m_owner);
        finish(JobEnd::Cancelled, "the conversion was cancelled");
        return endJob();
    }
    // The picture dialog's title is message 3 of CommonDialog, and it opens in the program folder.
    if (!choosePicture(m_texts.message(dialog_code::CommonDialog, 3), m_state.programFolder)) {
        finish(JobEnd::Cancelled, "no picture was chosen");
        return endJob();
    }
    if (!showPreview(m_state, dialog_mode::PreviewConvert, m_services.converter, m_texts, m_owner)) {
        finish(JobEnd::Cancelled, notConvertedText(m_state));
        return endJob();
    }

    // This is reached only after the user accepted the preview.
    saveConversion();
    endJob();
}

// The save dialog until a file is saved or the user cancels: a work file of
// the program folder (which the next job would overwrite or delete) and a
// file that cannot be written are refused with a box naming the file, and
// the dialog comes again; the converted logo stays meanwhile.
void JobController::saveConversion()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.title = m_texts.message(dialog_code::CommonDialog, 2);
    request.filter = DataFileFilter;
    request.initialFolder = m_state.programFolder.string();
    request.fileName = "*.fd";
    request.defaultExtension = "fd";
    request.parent = m_owner;
    for (;;) {
        auto chosen = platform::showFileDialog(request);
        // A cancelled dialog or an empty path ends the job as Cancelled.
        if (!chosen.accepted || chosen.path.empty())
            return finish(JobEnd::Cancelled, "no data file was named");
        const std::filesystem::path target = chosen.path;
        if (isWorkFile(m_state.programFolder, target)) {
            platform::messageBox(target.string() + " is a work file of this program, which the next job " +
                                     "overwrites or deletes.\nThe logo was not saved: choose another name.",
                                 m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
            continue;
        }
        auto saved = saveConvertedImage(m_state, target);
        // On success, the value may carry a warning text, which is shown after the job is marked
        // Done.
        if (saved) {
            finish(JobEnd::Done);
            if (*saved)
                platform::messageBox(**saved, m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
            return;
        }
        // Failed is recorded, but the loop goes on: a later save replaces it with Done, and a
        // later cancel replaces it with Cancelled.
        finish(JobEnd::Failed, saved.error().message);
        platform::messageBox("The logo was not saved in " + target.string() + ":\n" + saved.error().message +
                                 "\nChoose another name, or Cancel.",
                             m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconStop);
    }
}

bool JobController::choosePicture(const std::string& title, const std::filesystem::path& folder)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = PictureFilter;
    request.initialFolder = folder.string();
    // The library takes "bmp" and "pcx" in lower or upper case only: a
    // picture it would refuse is not offered.
    request.patternCase = platform::PatternCase::LowerOrUpper;
    request.parent = m_owner;
    auto chosen = platform::showFileDialog(request);
    // On refusal, sourcePicturePath keeps its earlier value.
    if (!chosen.accepted || chosen.path.empty())
        return false;
    m_state.sourcePicturePath = chosen.path;
    return true;
}

void JobController::endJob()
{
    // This runs whatever the job's outcome was; a failure to delete is shown but leaves jobEnd and
    // jobProblem unchanged.
    if (auto deleted = deleteTransferTempFiles(m_state.programFolder); !deleted)
        report(deleted.error());
}

void JobController::finish(JobEnd end, std::string problem)
{
    m_state.jobEnd = end;
    // The problem text defaults to empty, so a Done clears text left by an earlier step, such as a
    // refused save.
    m_state.jobProblem = std::move(problem);
}

void JobController::report(const platform::Error& error) const
{
    platform::messageBox(error.message, m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconStop);
}

} // namespace logo_preparation
