/*
 * Turns DOS-style paths into native ones and finds existing files whatever their case. toNative
 * splits off a drive letter, picks the root to resolve against through driveRoot or driveRootOf,
 * and hands the components to joinComponents. findExisting then walks the result one component at
 * a time, listing a folder through folderEntries only when the exact name is missing. The
 * extension helpers work on the text alone.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/folder_entries.h"

namespace platform::dos_path {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Joins relative components onto base, resolving "." and ".." without
// climbing above base's root.
std::filesystem::path joinComponents(std::filesystem::path base, std::string_view rest, const std::filesystem::path& root)
{
    // Parts of base below root come first; e.g. base "/home/u/a", root "/home/u" and rest
    // "..\..\x" give ["a"], the first ".." pops it, the second has nothing to pop and is dropped,
    // and "x" yields "/home/u/x".
    std::vector<std::string> parts;
    for (const auto& part : base.lexically_normal().lexically_relative(root))
        if (part != "." && !part.empty())
            parts.push_back(part.string());
    std::size_t start = 0;
    // The <= lets an empty rest run once; empty parts from doubled or trailing separators are
    // skipped, and start passes rest.size() after the last part.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        std::string part(rest.substr(start, end - start));
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::filesystem::path result = root;
    for (const auto& part : parts)
        result /= part;
    return result;
}

} // namespace

std::filesystem::path driveRoot(char letter)
{
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::string variable = std::string("ECR_DRIVE_") + upper;
    const char* mapped = std::getenv(variable.c_str());
    // A mapping that is not absolute is ignored like a missing one.
    if (mapped != nullptr && mapped[0] == '/')
        return std::filesystem::path(mapped).lexically_normal();
    return "/";
}

std::filesystem::path driveRootOf(const std::filesystem::path& folder)
{
    std::filesystem::path best = "/";
    std::size_t bestLength = 0;
    auto normalFolder = folder.lexically_normal();
    // The longest mapped root containing folder wins, e.g. C=/data and D=/data/d put /data/d/x on
    // D; a folder equal to a root counts, since lexically_relative then gives "."; on equal
    // lengths the earlier letter stays.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto root = driveRoot(letter);
        if (root == "/")
            continue;
        auto relative = normalFolder.lexically_relative(root);
        bool inside = !relative.empty() && *relative.begin() != "..";
        std::size_t length = root.string().size();
        if (inside && length > bestLength) {
            best = root;
            bestLength = length;
        }
    }
    return best;
}

std::optional<char> driveLetterOf(std::string_view dosPath)
{
    if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0])))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
    return std::nullopt;
}

std::filesystem::path toNative(std::string_view dosPath, const std::filesystem::path& currentFolder)
{
    auto drive = driveLetterOf(dosPath);
    std::string_view rest = drive ? dosPath.substr(2) : dosPath;
    bool rooted = !rest.empty() && isSeparator(rest.front());
    if (rooted) {
        auto root = drive ? driveRoot(*drive) : driveRootOf(currentFolder);
        // A native absolute path that already lies inside the root stays as it is.
        if (!drive && root == "/")
            return joinComponents("/", rest, "/");
        // With ECR_DRIVE_D=/mnt/d, "D:\x\..\..\y" gives /mnt/d/y, the extra ".." stopping at the
        // drive root.
        return joinComponents(root, rest, root);
    }
    return joinComponents(currentFolder, rest, driveRootOf(currentFolder));
}

std::optional<std::filesystem::path> findExisting(const std::filesystem::path& path)
{
    std::error_code error;
    // The exact path is tried first, so folder listings are read only when some component differs
    // in case.
    if (std::filesystem::exists(path, error))
        return path;
    std::filesystem::path found = path.root_path();
    for (const auto& part : path.relative_path()) {
        auto exact = found / part;
        if (std::filesystem::exists(exact, error)) {
            found = exact;
            continue;
        }
        std::vector<std::string> matches;
        // A relative path has an empty root, so its first listing reads "."; a listing that fails
        // part way offers only the entries read before the failure.
        for (const auto& entry : platform::folderEntries(found.empty() ? "." : found, error))
            if (equalsIgnoringCase(entry.path().filename().string(), part.string()))
                matches.push_back(entry.path().filename().string());
        if (matches.empty())
            return std::nullopt;
        // Sorting makes the choice among names differing only in case independent of directory
        // order, e.g. "A.txt" before "a.txt".
        std::sort(matches.begin(), matches.end());
        found /= matches.front();
    }
    return found;
}

std::filesystem::path findForWriting(const std::filesystem::path& path)
{
    if (auto existing = findExisting(path))
        return *existing;
    // A path ending in a separator, or of a single component, has no folder to search and is
    // returned as given.
    if (!path.has_filename() || !path.has_parent_path())
        return path;
    if (auto folder = findExisting(path.parent_path()))
        return *folder / path.filename();
    return path;
}

std::optional<std::filesystem::path> shortPathName(std::string_view dosPath, const std::filesystem::path& currentFolder)
{
    return findExisting(toNative(dosPath, currentFolder));
}

std::string_view lastComponent(std::string_view path)
{
    auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool hasExtension(std::string_view path)
{
    auto last = lastComponent(path);
    return last != "." && last != ".." && last.find('.') != std::string_view::npos;
}

std::string withoutExtension(std::string_view path)
{
    if (!hasExtension(path))
        return std::string(path);
    auto last = lastComponent(path);
    auto dot = last.rfind('.');
    // The dot's offset within last is moved into the whole path: "a.b\c.d" has 7 bytes, last "c.d"
    // 3 and dot 1, so 7 - 3 + 1 keeps "a.b\c".
    return std::string(path.substr(0, path.size() - last.size() + dot));
}

std::string extensionOf(std::string_view path)
{
    if (!hasExtension(path))
        return {};
    auto last = lastComponent(path);
    // rfind keeps only the final extension, so "a.tar.gz" gives ".gz".
    return std::string(last.substr(last.rfind('.')));
}

} // namespace platform::dos_path
