#pragma once
// Where the suite keeps what its running programs share with each other and
// with nobody else: lock files, message sockets and the command sender's
// temporary command file.
//
// The folder is $XDG_RUNTIME_DIR/ecr, else /tmp/ecr-<uid>. It is created with
// mode 0700; an existing one must be a real folder (not a link) owned by the
// caller, and loses any group or other permission bits. One owned by another
// user is refused: another user could read or plant files in it.
#include <filesystem>

#include "platform/result.h"

namespace platform {

Result<std::filesystem::path> runtimeFolder();

// The command sender's temporary command file, which the transfer worker
// reads: "cmd.tmp" in the runtime folder.
Result<std::filesystem::path> commandTempFilePath();

// The current folder; "." when it has no name any more (it was removed):
// files in it then cannot be opened or made, as in a missing folder.
std::filesystem::path currentFolder();

// The folder of the running program file (/proc/self/exe), as an absolute
// path, however it was started (through PATH, a link, another working
// folder); empty when it cannot be told.
std::filesystem::path runningProgramFolder();

// The folder of the program or shared library that holds address (found
// through dladdr), as an absolute path; empty when it cannot be told.
std::filesystem::path programFolderOf(const void* address);

} // namespace platform
