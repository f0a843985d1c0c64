#include "command_sender/core/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"

namespace parvane {

std::filesystem::path resolvePath(const SysSub& sys, std::string_view path)
{
    // A path that starts with "/" is one of this system (the temporary command
    // file, a dialog's choice); the rest are DOS paths of settings and users.
    auto native = !path.empty() && path.front() == '/'
                      ? std::filesystem::path(path).lexically_normal()
                      : platform::dos_path::toNative(path, sys.programFolder);
    return platform::dos_path::findForWriting(native);
}

platform::Result<TextContent> readTextFile(const SysSub& sys, std::string_view path)
{
    if (trimBlanks(path).empty())
        return runtimeError("Bad file name or number");
    auto file = resolvePath(sys, path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        return runtimeError("Path/File access error: " + std::string(path));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return runtimeError("File not found: " + std::string(path) + " (" + std::strerror(errno) + ")");
    TextContent content;
    content.text.resize(MaxTextBytes + 1);
    in.read(content.text.data(), static_cast<std::streamsize>(content.text.size()));
    if (in.bad())
        return runtimeError("Device I/O error: " + std::string(path));
    content.text.resize(static_cast<std::size_t>(in.gcount()));
    if (content.text.size() > MaxTextBytes) {
        content.text.resize(MaxTextBytes);
        content.cut = true;
    }
    return content;
}

platform::Result<std::string> loadTextWithLimit(const SysSub& sys, std::string_view path, std::string_view title)
{
    auto content = readTextFile(sys, path);
    if (!content)
        return content.error();
    if (content->cut)
        showMessage(sys, msg::FileTooLong, title);
    return std::move(content->text);
}

bool mayWriteBack(const SysSub& sys, bool cut, std::string_view path, std::string_view title)
{
    if (!cut)
        return true;
    showMessage(sys, msg::RuntimeError, title,
                "The file " + std::string(path) + " is longer than " + std::to_string(MaxTextBytes) +
                    " bytes and only its start was read: it is not written back, so nothing of it is lost.");
    return false;
}

platform::Result<std::string> loadDocumentText(SysSub& sys, std::string_view path, std::string_view title)
{
    auto content = readTextFile(sys, path);
    if (!content)
        return content.error();
    if (content->cut) {
        sys.CutDocumentFile = resolvePath(sys, path);
        showMessage(sys, msg::FileTooLong, title);
    } else if (isCutDocumentFile(sys, path)) {
        // The file is short enough now: what was read is all of it.
        sys.CutDocumentFile.clear();
    }
    return std::move(content->text);
}

bool isCutDocumentFile(const SysSub& sys, std::string_view path)
{
    if (sys.CutDocumentFile.empty() || trimBlanks(path).empty())
        return false;
    const auto target = resolvePath(sys, path);
    std::error_code error;
    // The same file under another name (a link, another case) counts too.
    if (std::filesystem::equivalent(target, sys.CutDocumentFile, error))
        return true;
    return target.lexically_normal() == sys.CutDocumentFile.lexically_normal();
}

bool SaveDocumentText(const SysSub& sys, std::string_view text, std::string_view path, std::string_view title)
{
    if (!mayWriteBack(sys, isCutDocumentFile(sys, path), path, title))
        return false;
    return SaveEditorText(sys, text, path, title);
}

platform::Status writeTextFile(const SysSub& sys, std::string_view path, std::string_view text)
{
    if (trimBlanks(path).empty())
        return runtimeError("Bad file name or number");
    auto status = platform::writeFileAtomically(resolvePath(sys, path), text);
    if (!status)
        return runtimeError(status.error().message);
    return status;
}

bool SaveEditorText(const SysSub& sys, std::string_view text, std::string_view path, std::string_view title)
{
    auto status = writeTextFile(sys, path, text);
    if (status)
        return true;
    showMessage(sys, msg::RuntimeError, title, status.error().message);
    return false;
}

platform::Status deleteFile(const SysSub& sys, std::string_view path)
{
    std::error_code error;
    std::filesystem::remove(resolvePath(sys, path), error);
    if (error)
        return runtimeError("Permission denied: " + std::string(path) + " (" + error.message() + ")");
    return platform::success();
}

bool FileExists(const SysSub& sys, std::string_view path)
{
    if (trimBlanks(path).empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(resolvePath(sys, path), error);
}

} // namespace parvane
