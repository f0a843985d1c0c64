#pragma once
// File-dialog filters written the Windows way ("BMP(*.bmp)|*.bmp|All(*.*)|*.*")
// as label and pattern pairs, matched case-insensitively as a Windows file
// system does.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileFilter {
    std::string label;
    std::vector<std::string> patterns; // "*.bmp"; "*.*" and "*" match everything
};

std::vector<FileFilter> parseWin32Filter(std::string_view filter);

// Whether a file name matches a pattern with "*" and "?", ignoring case.
bool matchesPattern(std::string_view name, std::string_view pattern);

// A glob pattern that matches regardless of case ("*.bmp" -> "*.[bB][mM][pP]");
// "*.*" becomes "*", since names without a dot match it too.
std::string caseInsensitiveGlob(std::string_view pattern);

// How a pattern meets the case of a name: in any case, as a Windows file
// system does, or only written all in lower or all in upper case, for a
// reader that takes "bmp" and "BMP" but nothing mixed.
enum class PatternCase { Any, LowerOrUpper };

// The globs that list what a pattern matches under the rule: one glob for
// Any, the pattern in lower and in upper case for LowerOrUpper (to be
// matched with case). "*.*" becomes "*" either way.
std::vector<std::string> globsOf(std::string_view pattern, PatternCase rule);

} // namespace platform
