/*
 * Splits a Windows filter string into label and pattern lists, matches names against such patterns
 * ignoring case, and rewrites patterns as globs for tools that match with case.
 */
#include "platform/win32_filter.h"

#include <cctype>

namespace platform {
namespace {

// Always yields at least one part: empty text gives one empty string, and "a||b" gives an empty
// part in the middle.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

std::vector<FileFilter> parseWin32Filter(std::string_view filter)
{
    std::vector<FileFilter> filters;
    auto parts = split(filter, '|');
    // Steps over label and pattern pairs; a trailing label with no pattern part is dropped, so
    // "BMP|*.bmp|All" gives one filter.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry{parts[i], {}};
        // Empty patterns, from ";;" or a trailing ';', are left out.
        for (auto& pattern : split(parts[i + 1], ';'))
            if (!pattern.empty())
                entry.patterns.push_back(pattern);
        filters.push_back(std::move(entry));
    }
    return filters;
}

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*")
        return true;
    // Iterative glob match with backtracking to the last "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Records where the star is and the name position it starts at, letting it match
            // nothing at first.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Backtracking lets the last star take one more character: for "a.BMP" against
            // "*.bmp", '.' fails on 'a', the star takes 'a', and the rest then matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string caseInsensitiveGlob(std::string_view pattern)
{
    if (pattern == "*.*")
        return "*";
    std::string glob;
    for (char c : pattern) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            glob += '[';
            glob += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            glob += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            glob += ']';
        } else {
            glob += c;
        }
    }
    return glob;
}

std::vector<std::string> globsOf(std::string_view pattern, PatternCase rule)
{
    if (rule == PatternCase::Any || pattern == "*.*")
        return {caseInsensitiveGlob(pattern)};
    std::string lower(pattern), upper(pattern);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[i])));
    }
    // A pattern without letters, such as "*.001", is the same in both cases and gives one glob.
    if (lower == upper)
        return {lower};
    return {lower, upper};
}

} // namespace platform
