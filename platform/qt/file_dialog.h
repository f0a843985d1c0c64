#pragma once
// Open and save dialogs, asked the way a Windows common dialog is: a
// Windows filter string, an initial folder and file name. Every dialog goes
// through a replaceable sink so tests can answer it; the default shows a
// non-native QFileDialog whose filters match names case-insensitively.
//
// A name with "*" or "?" in it is a pattern, never a file: Enter or the
// accept button on it lists the folder's files that match it (as the
// request's case rule says) and leaves the dialog open.
#include <functional>
#include <string>

#include "platform/win32_filter.h"

class QWidget;

namespace platform {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::string filter;          // "BMP(*.bmp)|*.bmp|All(*.*)|*.*"
    int filterIndex = 1;         // 1-based, as Windows counts
    std::string initialFolder;
    std::string fileName;
    std::string defaultExtension; // without dot; added to a saved name that has none
    // Open only: a name that does not exist yet is taken once the user agrees
    // to create it (its folder must exist); otherwise only existing files.
    bool mayCreate = false;
    // With mayCreate: false takes such a name without asking.
    bool askBeforeCreating = true;
    // How the filter's and a typed pattern's letters meet a name's case.
    PatternCase patternCase = PatternCase::Any;
    QWidget* parent = nullptr;
};

struct FileDialogResult {
    bool accepted = false;
    std::string path;
    int filterIndex = 1;
};

using FileDialogSink = std::function<FileDialogResult(const FileDialogRequest&)>;

FileDialogResult showFileDialog(const FileDialogRequest& request);

// Replaces the sink and returns the previous one; an empty sink restores the Qt dialog.
FileDialogSink setFileDialogSink(FileDialogSink sink);

} // namespace platform
