#pragma once
// Replacing a file's content all at once: the bytes go to a temporary file in
// the same folder, are flushed, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and removes the
// temporary file; a temporary file that a killed writer left is removed by
// the next write into its folder, or by removeLeftTemporaries at a start.
//
// Two kinds of target:
// - a file the user named (a document, a save-as, received data copied out,
//   a settings file): a symbolic link is followed, so links users make to
//   their own files keep working, except that inside a folder that others
//   may write (group or world writable, sticky or not) a link owned by
//   neither the user nor the folder's owner is refused (EACCES), as the
//   kernel's protected-links rule does for opens in sticky folders. A
//   target the user may not write, or whose write bits are all clear
//   (read-only whoever asks, root too), is refused with EACCES, and one that
//   is not a regular file (a FIFO, a device, a folder) with EINVAL: nothing
//   changes. A replaced file keeps its mode and group (its owner
//   where permitted); a new one takes 0666 & ~umask.
// - a file that belongs to the program (scratch bitmaps, counters, command,
//   work and hand-over files, results): the name itself is replaced, so a
//   link or a FIFO standing there is replaced, never written through or
//   opened.
// Every failure's message names the file.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

// A file the user named (see above).
Status writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// Where a failed atomic write stopped: the temporary file could not be made
// (nothing was written, or the target was refused), or the bytes did not all
// reach the disk (write, sync, close or rename failed).
enum class AtomicWriteStage { Create, Write };

// The same, telling the stage of a failure in failedStage.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view content,
                           AtomicWriteStage& failedStage);

// The same for a copy of source, read in pieces (a source of any size). A
// source that is not a regular file (a FIFO, a device) is refused, never
// waited on.
Status copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// Who may read a program's own file.
enum class OwnFileAccess {
    Private, // 0600, new or replaced
    Shared,  // 0666 & ~umask when new; a replaced regular file keeps its mode
};

// A file that belongs to the program (see above).
Status writeOwnFileAtomically(const std::filesystem::path& file, std::string_view content, OwnFileAccess access);

// The same for a copy of source (refused unless a regular file).
Status copyToOwnFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                               OwnFileAccess access);

// A new file of the program's under a name that nothing holds yet (not even
// a link or a FIFO): written whole under a temporary name and only then
// given the name, so the name never shows a cut file. 0666 & ~umask. Fails
// with EEXIST when the name is taken, by the time of the naming included.
Status createFileAtomically(const std::filesystem::path& file, std::string_view content);

// A program's own file written as its data comes (received data, work
// files): whatever stands at the name (a link, a FIFO, an old file) is
// removed and the file created exclusively, never following a link, so no
// other file is ever written. A folder there, or a name that cannot be
// removed (another user's file in a sticky folder), is refused. The mode is
// as writeOwnFileAtomically gives it.
Result<UniqueFd> createOwnFileAfresh(const std::filesystem::path& file, OwnFileAccess access);

// A program's own file whose content a caller reads as a result: replaced
// whole as writeOwnFileAtomically does; when that fails the old content must
// not survive: the file is overwritten in place when the new content is no
// longer than the old (no new space needed), else removed (else, in a folder
// that allows no removal, overwritten in place or emptied). Success only
// when the file then holds content; a failure's message says what became of
// the old file.
Status writeResultFile(const std::filesystem::path& file, std::string_view content, OwnFileAccess access);

// Removes from folder the temporary files of writers that were killed before
// their rename (whatever their target); those of writers that still run
// stay. For a program's start, so nothing waits for the same target's next
// write.
void removeLeftTemporaries(const std::filesystem::path& folder);

// Overwrites an existing file's content where it stands: opened without
// creating or following a last symbolic link, written from the start,
// truncated to the new length and synced. Not atomic (a failure midway can
// leave a mix of old and new bytes), so only for a small settings or result
// file whose folder takes no temporary file. Anything but a regular file is
// refused.
Status overwriteFileInPlace(const std::filesystem::path& file, std::string_view content);

// Overwrites bytes of an existing regular file at offset, where they stand
// (opened as above), and syncs: no new space and nothing else of the file
// touched, for a change of a few bytes that must hold even where a whole
// write cannot. Only when the file holds expected at offset (a file that
// another writer replaced meanwhile is left alone: EAGAIN).
Status overwriteBytesInPlace(const std::filesystem::path& file, std::uint64_t offset, std::string_view bytes,
                             std::string_view expected);

} // namespace platform
