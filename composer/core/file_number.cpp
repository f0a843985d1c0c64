#include "composer/core/file_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "composer/core/bmp_reader.h"
#include "platform/atomic_file.h"

namespace composer {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first item of a line of comma-separated input: leading blanks
// skipped, a quoted text without its quotes, else up to a comma or line end.
std::string_view firstItem(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
        return text.substr(0, text.find('"'));
    }
    return text.substr(0, text.find_first_of(",\r\n"));
}

// The decimal number at the start of a text (blanks skipped), 0 when there
// is none: sign, digits, a fraction and an exponent.
double leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]);)
            ++i;
    if (i == start || (i == start + 1 && text[start] == '.'))
        return 0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    double value = 0;
    const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

} // namespace

std::optional<std::string> fileNoAfter(std::string_view counterFileContent)
{
    const double next = std::nearbyint(leadingNumber(firstItem(counterFileContent)) + 1);
    if (!(next >= std::numeric_limits<std::int32_t>::min() && next <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    std::string text = std::to_string(static_cast<std::int32_t>(next));
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    if (text == "1001")
        text = kFirstFileNo;
    return text;
}

void NextFileNo(QjState& qj, const std::filesystem::path& currentFolder)
{
    qj.FileNo = kFirstFileNo;
    const auto bytes = readFileBytes(currentFolder / kCounterFileName);
    if (!bytes || bytes->empty())
        return;
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto next = fileNoAfter(content))
        qj.FileNo = *next;
}

platform::Status SaveFileNo(const QjState& qj, const std::filesystem::path& currentFolder)
{
    return platform::writeFileAtomically(currentFolder / kCounterFileName, qj.FileNo + "\r\n");
}

std::filesystem::path logoBitmapPath(const QjState& qj)
{
    return qj.LogoDir / ("logokestrin" + qj.FileNo + ".bmp");
}

} // namespace composer
