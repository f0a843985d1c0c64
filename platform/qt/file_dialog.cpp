#include "platform/qt/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <memory>

#include "platform/dos_path.h"
#include "platform/message_box.h"
#include "platform/win32_filter.h"

namespace platform {
namespace {

FileDialogSink installedSink;

QStringList nameFiltersOf(const std::string& filter)
{
    QStringList names;
    for (const auto& entry : parseWin32Filter(filter)) {
        QStringList globs;
        for (const auto& pattern : entry.patterns)
            globs << QString::fromStdString(caseInsensitiveGlob(pattern));
        names << QString::fromStdString(entry.label) + " (" + globs.join(' ') + ")";
    }
    return names;
}

// An open dialog that may also name a file that does not exist yet: such a
// name is taken only after the user agrees to create it, and only in a folder
// that exists; a refused name leaves the dialog open for another.
class CreatingOpenDialog final : public QFileDialog {
public:
    CreatingOpenDialog(QWidget* parent, const QString& title, const QString& folder, bool ask)
        : QFileDialog(parent, title, folder), m_ask(ask)
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() != 1 || !mayTake(QFileInfo(files.front())))
            return;
        QFileDialog::accept();
    }

private:
    bool mayTake(const QFileInfo& file)
    {
        if (file.exists())
            return true;
        const auto* name = findChild<QLineEdit*>("fileNameEdit");
        if (name && (name->text().contains('*') || name->text().contains('?')))
            return false; // a pattern, not a name to create
        const std::string title = windowTitle().toStdString();
        const std::string path = QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
        if (!file.absoluteDir().exists()) {
            messageBox(path + "\nThe folder does not exist.\nCheck the path and try again.", title,
                       mb::Ok | mb::IconExclamation);
            return false;
        }
        return !m_ask || messageBox(path + "\nThis file does not exist.\nDo you want to create it?", title,
                                    mb::YesNo | mb::IconExclamation) == id::Yes;
    }

    bool m_ask = true;
};

FileDialogResult showQtFileDialog(const FileDialogRequest& request)
{
    const bool creating = request.kind == FileDialogRequest::Kind::Open && request.mayCreate;
    std::unique_ptr<QFileDialog> owned =
        creating ? std::make_unique<CreatingOpenDialog>(request.parent, QString::fromStdString(request.title),
                                                        QString::fromStdString(request.initialFolder),
                                                        request.askBeforeCreating)
                 : std::make_unique<QFileDialog>(request.parent, QString::fromStdString(request.title),
                                                 QString::fromStdString(request.initialFolder));
    QFileDialog& dialog = *owned;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The user sees the filters' Windows labels; the case-insensitive globs
    // behind them are ours.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    bool saving = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving || creating ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = nameFiltersOf(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.path = dialog.selectedFiles().front().toStdString();
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

} // namespace

FileDialogResult showFileDialog(const FileDialogRequest& request)
{
    return installedSink ? installedSink(request) : showQtFileDialog(request);
}

FileDialogSink setFileDialogSink(FileDialogSink sink)
{
    std::swap(installedSink, sink);
    return sink;
}

} // namespace platform
