#include "platform/qt/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/dos_path.h"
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

FileDialogResult showQtFileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(request.parent, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The user sees the filters' Windows labels; the case-insensitive globs
    // behind them are ours.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    bool saving = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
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
