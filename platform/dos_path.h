#pragma once
// Paths written the DOS way in data files, command files and settings, turned
// into paths of this system.
//
// "\" and "/" both separate. A leading drive "X:" maps to the folder named by
// the environment variable ECR_DRIVE_X; without that variable the drive is
// dropped and the path is taken from the root. A path without a drive that
// begins with a separator starts at the root of the drive holding the current
// folder (the mapped folder it lies in, else "/"). Relative paths, and a
// drive letter given with a relative path, are joined onto the current folder;
// "." and ".." components are resolved lexically and never climb above the
// root they start from.
//
// DOS paths ignore case: an existing file is found whatever
// the case of its name, when the exact name does not exist.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::dos_path {

// The folder a drive letter stands for (ECR_DRIVE_X, else "/").
std::filesystem::path driveRoot(char letter);

// The root of the drive that holds folder: the longest mapped drive folder
// that contains it, else "/".
std::filesystem::path driveRootOf(const std::filesystem::path& folder);

// The drive letter of a path ("C:..."), upper case, if it has one.
std::optional<char> driveLetterOf(std::string_view dosPath);

// A DOS-style (or native) path as a path of this system, resolved against
// currentFolder (which must be absolute). The result is lexically normal.
std::filesystem::path toNative(std::string_view dosPath, const std::filesystem::path& currentFolder);

// The existing file or folder that path names, matching each component
// case-insensitively where the exact name does not exist (the first match in
// name order). Nothing when there is none.
std::optional<std::filesystem::path> findExisting(const std::filesystem::path& path);

// The file a path names for writing: the existing one as findExisting finds
// it; for a new file, the existing folder that holds it (found whatever its
// case) with the new name as written. The path itself when that folder does
// not exist either, so that creating the file fails as it should.
std::filesystem::path findForWriting(const std::filesystem::path& path);

// The "short form" of a path: on this system, the existing path itself;
// nothing when the file does not exist.
std::optional<std::filesystem::path> shortPathName(std::string_view dosPath,
                                                   const std::filesystem::path& currentFolder);

// The last component of a path, whichever separator it uses.
std::string_view lastComponent(std::string_view path);

// Whether the last component holds a "." (an extension, or a name like ".x").
bool hasExtension(std::string_view path);

// The path without the extension of its last component ("a.b\c.d" -> "a.b\c";
// "a.b\c" stays). Folders with dots are never cut.
std::string withoutExtension(std::string_view path);

// The extension of the last component with its dot (".bmp"), or "".
std::string extensionOf(std::string_view path);

} // namespace platform::dos_path
