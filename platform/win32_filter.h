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

} // namespace platform
