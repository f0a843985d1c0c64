/*
 * Splits table text into lines and blank-separated words and reads numbers from the start of a
 * word; a LineCursor hands out lines without their line feed or a trailing carriage return.
 */
#include "transfer_worker/core/table_text.h"

#include <algorithm>

namespace transfer_worker::table_text {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Non-digits get 99, which is at least any base up to 16, so they fail the same test as a digit
// too large for the base: 'C' gives 12 and so -1 in base 10.
int digitValue(char c, int base)
{
    int value = c >= '0' && c <= '9' ? c - '0'
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : 99;
    return value < base ? value : -1;
}

} // namespace

std::optional<std::string_view> LineCursor::next()
{
    auto line = nextSkippable();
    // The long line is only noted and still returned whole.
    if (line && line->size() > MaxTableLineLength)
        m_longLine = true;
    return line;
}

std::optional<std::string_view> LineCursor::nextSkippable()
{
    // At the end of the text nothing is returned, while a last line without a line feed still is.
    if (m_position >= m_text.size())
        return std::nullopt;
    auto end = m_text.find('\n', m_position);
    std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
    auto line = m_text.substr(m_position, stop - m_position);
    m_position = end == std::string_view::npos ? m_text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            result.push_back(line.substr(start, i - start));
    }
    return result;
}

std::optional<long long> leadingNumber(std::string_view word, int base)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    // The 0x prefix is skipped only when a hex digit follows it, so "0x" reads as 0 and stops at
    // 'x'.
    if (base == 16 && word.size() - i > 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X') &&
        digitValue(word[i + 2], 16) >= 0)
        i += 2;
    long long value = 0;
    std::size_t digits = 0;
    for (; i < word.size(); ++i, ++digits) {
        int digit = digitValue(word[i], base);
        if (digit < 0)
            break;
        // Saturate: no table holds numbers near this size.
        value = std::min<long long>(value * base + digit, 1LL << 40);
    }
    // A word with no leading digit, such as "-" or "x1", gives nothing, while "12ab" in base 10
    // gives 12.
    if (digits == 0)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<long long> markerNumber(std::string_view line)
{
    auto parts = words(line);
    if (parts.size() < 2)
        return std::nullopt;
    // The number is the start of the second word: "END 3" gives 3, and a line of fewer than two
    // words gives nothing.
    return leadingNumber(parts[1], 10);
}

} // namespace transfer_worker::table_text
