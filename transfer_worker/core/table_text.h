#pragma once
// Line-by-line reading of the conversion-table text files, shared by the
// table loaders. Lines end at LF (a CR before it dropped); the readers work
// on the text they are given and never look past its end.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace transfer_worker::table_text {

// The longest line the table files may hold: lines are read 249 characters
// at a time, the line feed included.
inline constexpr std::size_t MaxTableLineLength = 248;

class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    // The next line, or nothing at the end of the text.
    std::optional<std::string_view> next();
    // The next line while looking for a marker: a line passed over may be
    // of any length.
    std::optional<std::string_view> nextSkippable();
    // Whether a line that next() gave ran past MaxTableLineLength (such a
    // table is refused).
    bool sawLongLine() const { return m_longLine; }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    bool m_longLine = false;
};

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line);

// A whole word as a number: an optional sign and digits of the base (for
// base 16 an optional "0x"); the digits stop at the first other character,
// as formatted scanning does. Nothing when no digit was read.
std::optional<long long> leadingNumber(std::string_view word, int base);

// "marker n": the first word, then a decimal number (the marker word itself
// is not checked: the caller found the marker in the line).
std::optional<long long> markerNumber(std::string_view line);

} // namespace transfer_worker::table_text
