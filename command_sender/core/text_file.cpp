#include "command_sender/core/text_file.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/regular_file.h"

namespace command_sender {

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
    // One byte past the limit tells whether the file was longer.
    auto file = platform::RegularFile::open(resolvePath(sys, path));
    if (!file)
        return runtimeError(file.error().message);
    auto bytes = file->readFirst(MaxTextBytes + 1);
    if (!bytes)
        return runtimeError(std::string(path) + ": " + bytes.error().message);
    TextContent content;
    content.text = std::move(*bytes);
    if (content.text.size() > MaxTextBytes) {
        // The cut can fall inside a line, even inside a character: sent,
        // that half line would be a different command (a shorter file name),
        // so every reader gets the whole lines before it and nothing more.
        content.text.resize(MaxTextBytes);
        content.text.erase(content.text.find_last_of('\n') + 1);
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
        showPlainMessage(sys, msg::FileTooLong, title);
    return std::move(content->text);
}

bool mayWriteBack(const SysSub& sys, bool cut, std::string_view path, std::string_view title)
{
    if (!cut)
        return true;
    showPlainMessage(sys, msg::RuntimeError, title,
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
        showPlainMessage(sys, msg::FileTooLong, title);
    } else if (isCutDocumentFile(sys, path)) {
        // The file is short enough now: what was read is all of it.
        sys.CutDocumentFile.clear();
    }
    return std::move(content->text);
}

bool isLongerThanTextLimit(const SysSub& sys, std::string_view path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(resolvePath(sys, path), error);
    return !error && size > MaxTextBytes;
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
    showPlainMessage(sys, msg::RuntimeError, title, status.error().message);
    return false;
}

bool SaveCommandTempFile(const SysSub& sys, std::string_view text, std::string_view title)
{
    auto status = platform::writeOwnFileAtomically(sys.commandTempFile, text, platform::OwnFileAccess::Private);
    if (status)
        return true;
    showPlainMessage(sys, msg::RuntimeError, title, status.error().message);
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
    // A pipe or a device is found too, so that opening it is refused with
    // its reason rather than taken for a new, empty document.
    std::error_code error;
    const auto status = std::filesystem::status(resolvePath(sys, path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

} // namespace command_sender
