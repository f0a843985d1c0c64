#include "logo_preparation/app/job_controller.h"

#include "logo_preparation/app/confirm_dialog.h"
#include "logo_preparation/app/preview_window.h"
#include "logo_preparation/core/transfer.h"
#include "logo_preparation/core/work_files.h"
#include "platform/message_box.h"
#include "platform/qt/file_dialog.h"

namespace glimmet {
namespace {

constexpr const char* PictureFilter = "BMP,PCX(*.bmp,*.pcx)|*.bmp;*.pcx|BMP(*.bmp)|*.bmp|PCX(*.pcx)|*.pcx|All(*.*)|*.*";
constexpr const char* DataFileFilter = "ECRdata(*.fd)|*.fd|All(*.*)|*.*";

} // namespace

JobController::JobController(LogoPreparationState& state, JobServices services, const MessageTexts& texts,
                             QWidget* owner, std::function<void(bool)> lock)
    : m_state(state), m_services(std::move(services)), m_texts(texts), m_owner(owner), m_lock(std::move(lock))
{
}

void JobController::run()
{
    if (m_state.jobKind == job_kind::Send)
        runSend();
    else if (m_state.jobKind == job_kind::Convert)
        runConvert();
}

void JobController::runSend()
{
    const auto mode = m_state.startMode();
    if (mode == StartMode::ChildSendUncndQVbyDF) {
        auto newest = findNewestBitmap(m_state.programFolder / file_name::LogoFolder);
        if (!newest)
            return endJob();
        m_state.sourcePicturePath = *newest;
    } else {
        if (!showConfirmDialog(m_state, dialog_mode::ConfirmSend, m_texts, m_owner)) {
            showConfirmDialog(m_state, dialog_mode::NoticeSendCancelled, m_texts, m_owner);
            return endJob();
        }
        auto folder = mode == StartMode::ChildSendUncndQV ? m_state.programFolder / file_name::LogoFolder
                                                          : m_state.programFolder;
        if (!choosePicture("", folder))
            return endJob();
    }
    m_state.transferFilePath = m_state.programFolder / file_name::HandOver;
    m_lock(true);
    sendImage();
    m_lock(false);
    endJob();
}

void JobController::sendImage()
{
    if (!showPreview(m_state, dialog_mode::PreviewSend, m_services.converter, m_texts, m_owner))
        return;
    auto sent = sendConvertedImage(m_state, m_services.transferProgram);
    if (!sent)
        return report(sent.error());
    if (sent->problem)
        platform::messageBox(*sent->problem, m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconExclamation);
}

void JobController::runConvert()
{
    if (!showConfirmDialog(m_state, dialog_mode::ConfirmConvert, m_texts, m_owner)) {
        showConfirmDialog(m_state, dialog_mode::NoticeConvertCancelled, m_texts, m_owner);
        return endJob();
    }
    if (!choosePicture(m_texts.message(dialog_code::CommonDialog, 3), m_state.programFolder))
        return endJob();
    if (!showPreview(m_state, dialog_mode::PreviewConvert, m_services.converter, m_texts, m_owner))
        return endJob();

    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.title = m_texts.message(dialog_code::CommonDialog, 2);
    request.filter = DataFileFilter;
    request.initialFolder = m_state.programFolder.string();
    request.defaultExtension = "fd";
    request.parent = m_owner;
    auto chosen = platform::showFileDialog(request);
    if (!chosen.accepted || chosen.path.empty())
        return endJob();
    if (auto saved = saveConvertedImage(m_state, chosen.path); !saved)
        report(saved.error());
    endJob();
}

bool JobController::choosePicture(const std::string& title, const std::filesystem::path& folder)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = PictureFilter;
    request.initialFolder = folder.string();
    request.parent = m_owner;
    auto chosen = platform::showFileDialog(request);
    if (!chosen.accepted || chosen.path.empty())
        return false;
    m_state.sourcePicturePath = chosen.path;
    return true;
}

void JobController::endJob()
{
    if (auto deleted = deleteTransferTempFiles(m_state.programFolder); !deleted)
        report(deleted.error());
}

void JobController::report(const platform::Error& error) const
{
    platform::messageBox(error.message, m_texts.windowTitle(), platform::mb::Ok | platform::mb::IconStop);
}

} // namespace glimmet
