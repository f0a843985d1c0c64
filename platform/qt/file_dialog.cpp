#include "platform/qt/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStringList>

#include "platform/dos_path.h"
#include "platform/message_box.h"
#include "platform/win32_filter.h"

namespace platform {
namespace {

FileDialogSink installedSink;

QStringList globsOf(const std::string& pattern, PatternCase rule)
{
    QStringList globs;
    for (const auto& glob : platform::globsOf(pattern, rule))
        globs << QString::fromStdString(glob);
    return globs;
}

QStringList nameFiltersOf(const std::string& filter, PatternCase rule)
{
    QStringList names;
    for (const auto& entry : parseWin32Filter(filter)) {
        QStringList globs;
        for (const auto& pattern : entry.patterns)
            globs << globsOf(pattern, rule);
        names << QString::fromStdString(entry.label) + " (" + globs.join(' ') + ")";
    }
    return names;
}

bool isPattern(const QString& name) { return name.contains('*') || name.contains('?'); }

// The dialog of every request. A typed pattern filters the list instead of
// being taken as a name. An open dialog that may create a file takes a name
// that does not exist yet only after the user agrees to create it, and only
// in a folder that exists; a refused name leaves the dialog open for another.
class CommonFileDialog final : public QFileDialog {
public:
    CommonFileDialog(const FileDialogRequest& request, bool creating)
        : QFileDialog(request.parent, QString::fromStdString(request.title),
                      QString::fromStdString(request.initialFolder)),
          m_patternCase(request.patternCase), m_creating(creating), m_ask(request.askBeforeCreating)
    {
    }

    void accept() override
    {
        auto* name = findChild<QLineEdit*>("fileNameEdit");
        if (name && isPattern(name->text())) {
            listMatches(*name);
            return;
        }
        const QStringList files = selectedFiles();
        if (m_creating && (files.size() != 1 || !mayTake(QFileInfo(files.front()))))
            return;
        QFileDialog::accept();
    }

private:
    // "sub/*.fd" goes to the folder sub and lists its names that end in .fd;
    // the pattern stays in the name box, as typed.
    void listMatches(QLineEdit& name)
    {
        const QString typed = name.text();
        const qsizetype slash = typed.lastIndexOf('/');
        const QString pattern = typed.mid(slash + 1);
        if (slash >= 0) {
            const QString folder = typed.left(slash + 1);
            setDirectory(QDir(directory()).absoluteFilePath(folder));
        }
        if (auto* model = findChild<QFileSystemModel*>())
            model->setNameFilters(globsOf(pattern.toStdString(), m_patternCase));
        name.setText(pattern);
    }

    bool mayTake(const QFileInfo& file)
    {
        if (file.exists())
            return true;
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

    PatternCase m_patternCase;
    bool m_creating;
    bool m_ask;
};

FileDialogResult showQtFileDialog(const FileDialogRequest& request)
{
    const bool creating = request.kind == FileDialogRequest::Kind::Open && request.mayCreate;
    CommonFileDialog dialog(request, creating);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The user sees the filters' Windows labels; the globs behind them are ours.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (request.patternCase == PatternCase::LowerOrUpper)
        dialog.setFilter(dialog.filter() | QDir::CaseSensitive);
    bool saving = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving || creating ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = nameFiltersOf(request.filter, request.patternCase);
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
