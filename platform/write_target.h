#pragma once
// The checks and attributes of a whole-file write (see atomic_file.h): which
// file a write of a name the user gave replaces, whether it may, and what
// the new file's mode and ownership are to be.
#include <filesystem>
#include <optional>
#include <sys/types.h>

#include "platform/result.h"

namespace platform {

// The mode, owner and group the new file is given before its rename.
struct ReplacementAttributes {
    mode_t mode = 0600;
    std::optional<uid_t> owner; // kept where permitted
    std::optional<gid_t> group;
};

struct WriteTarget {
    std::filesystem::path file; // the name the new file is renamed to
    ReplacementAttributes attributes;
};

// The file a name the user gave leads to: its links followed, each under
// the shared-folder rule of atomic_file.h (a link that breaks it is
// refused); the name itself when it is no link. The file need not exist.
// Messages name `named`.
Result<std::filesystem::path> followUserLinks(const std::filesystem::path& named);

// For a file the user named: follows its links (the shared-folder rule of
// atomic_file.h applied to each), refuses a target that is not a regular file or that the
// user may not write, and keeps an existing file's mode, owner and group; a
// new file takes 0666 & ~umask. Messages name `named`.
Result<WriteTarget> documentTarget(const std::filesystem::path& named);

// The process's file creation mask, read without changing it.
mode_t currentUmask();

} // namespace platform
