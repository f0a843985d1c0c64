#pragma once
// Command files and documents as the command sender reads and writes them:
// bytes unchanged (the editor works on the same bytes), at most the first
// 32000 bytes of a file read (whole lines of a longer one), paths written the DOS way resolved against the
// program folder (the current folder after start-up) and found whatever the
// case of their names.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

constexpr std::size_t MaxTextBytes = 32000;

// The file a path of the command sender names on this system.
std::filesystem::path resolvePath(const SysSub& sys, std::string_view path);

struct TextContent {
    std::string text;
    bool cut = false; // the file was longer than MaxTextBytes
};

// At most the first MaxTextBytes bytes of a file; of a longer file the
// whole lines among them (a line cut short is dropped). A failure is a
// run-time error with the system's description.
platform::Result<TextContent> readTextFile(const SysSub& sys, std::string_view path);

// readTextFile that shows message 105 titled title when the file was cut.
platform::Result<std::string> loadTextWithLimit(const SysSub& sys, std::string_view path, std::string_view title);

// Whether text read from a file may be written back over that file: not when
// the read was cut at MaxTextBytes, since the bytes past the cut would be
// lost. False after message 0 naming the file, titled title.
bool mayWriteBack(const SysSub& sys, bool cut, std::string_view path, std::string_view title);

// loadTextWithLimit for the document the editor or the wizard works on:
// records in CutDocumentFile whether the text is only the file's start.
platform::Result<std::string> loadDocumentText(SysSub& sys, std::string_view path, std::string_view title);

// True when path names a file longer than MaxTextBytes.
bool isLongerThanTextLimit(const SysSub& sys, std::string_view path);

// True when path is the file a document was cut from (CutDocumentFile).
bool isCutDocumentFile(const SysSub& sys, std::string_view path);

// SaveEditorText for a document: refuses to write over the file its text
// was cut from (mayWriteBack) and gives false.
bool SaveDocumentText(const SysSub& sys, std::string_view text, std::string_view path, std::string_view title);

// Replaces the file's content with text, unchanged (no line end added). A
// failure leaves the old file and is a run-time error.
platform::Status writeTextFile(const SysSub& sys, std::string_view path, std::string_view text);

// SaveEditorText: writeTextFile that shows message 0 with the error text
// titled title on failure and gives false.
bool SaveEditorText(const SysSub& sys, std::string_view text, std::string_view path, std::string_view title);

// SaveEditorText for the temporary command file, which belongs to the
// program: its name is replaced (a link or a FIFO planted there is replaced,
// never written through) and it is readable by the user alone.
bool SaveCommandTempFile(const SysSub& sys, std::string_view text, std::string_view title);

// Removes a file; a missing file is no error.
platform::Status deleteFile(const SysSub& sys, std::string_view path);

// FileExists: true when path names an existing file other than a folder.
bool FileExists(const SysSub& sys, std::string_view path);

} // namespace command_sender
