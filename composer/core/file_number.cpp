/*
 * Works out the next logo bitmap number. fileNoAfter takes the first comma-separated item of the
 * counter file's content, reads its leading decimal number, adds one, rounds it and pads it to
 * four digits, and turns 1001 back into 0001. NextFileNo keeps that number only when there is one
 * and no bitmap of that name stands in the logo folder. Otherwise fileNoAfterHighestLogo scans the
 * folder for names that logoNumberOf recognises and goes one past the highest. logoBitmapPath
 * builds, from FileNo, the name that both steps test, and SaveFileNo writes FileNo back as the
 * counter.
 */
#include "composer/core/file_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "composer/core/bmp_reader.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"

namespace composer {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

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
        // A quote with no closing quote yields the rest of the text; for example  "12",x  gives
        // 12.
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
    // The sign is taken here and from_chars gets only the unsigned part, since from_chars does not
    // accept a leading plus.
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isAsciiDigit(text[i]);)
            ++i;
    // No digits, or a lone point, is no number: "abc" and "." give 0, while ".5" and "5." are
    // accepted.
    if (i == start || (i == start + 1 && text[start] == '.'))
        return 0;
    std::size_t end = i;
    // An exponent counts only with at least one digit after its optional sign, so "5e" and "5e+"
    // read as 5, while "-3.5e2" reads as -350.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isAsciiDigit(text[j])) {
            while (j < text.size() && isAsciiDigit(text[j]))
                ++j;
            end = j;
        }
    }
    double value = 0;
    const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
    // An out-of-range result becomes infinity (negated for a minus sign), which fileNoAfter's
    // range test then turns into no number.
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

constexpr std::string_view kLogoPrefix = "logokestrin";
constexpr std::string_view kLogoSuffix = ".bmp";
constexpr std::size_t kLargestLogoDigits = 18;  // fits a 64-bit number with room for one more

std::string withLeadingZeros(std::string text)
{
    // Pads to four characters, so 7 becomes 0007; longer numbers such as 12345 are kept as they
    // are.
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

// The number of a logo bitmap's file name, in any case; nothing for any
// other name.
std::optional<std::uint64_t> logoNumberOf(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The name must be longer than prefix and suffix together, so at least one character lies
    // between them; for example LogoKestrin0042.BMP gives 42.
    if (name.size() <= kLogoPrefix.size() + kLogoSuffix.size() || !name.starts_with(kLogoPrefix) ||
        !name.ends_with(kLogoSuffix))
        return std::nullopt;
    const std::string_view digits =
        std::string_view(name).substr(kLogoPrefix.size(), name.size() - kLogoPrefix.size() - kLogoSuffix.size());
    // At most 18 characters, all digits, so the from_chars below cannot overflow; leading zeros
    // are allowed.
    if (digits.size() > kLargestLogoDigits || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    std::uint64_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

bool logoBitmapExists(const QjState& qj)
{
    // Tests the path built from the current FileNo, so FileNo must be set before this is asked.
    return platform::dos_path::findExisting(logoBitmapPath(qj)).has_value();
}

} // namespace

std::optional<std::string> fileNoAfter(std::string_view counterFileContent)
{
    // Example: a counter of "41.6,x" gives 41.6 + 1 = 42.6, which rounds to 43 and is written
    // 0043.
    const double next = std::nearbyint(leadingNumber(firstItem(counterFileContent)) + 1);
    // The test is written negated so that infinity, and anything outside 32 bits, gives no number
    // instead of an out-of-range conversion to int.
    if (!(next >= std::numeric_limits<std::int32_t>::min() && next <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    std::string text = withLeadingZeros(std::to_string(static_cast<std::int32_t>(next)));
    // A counter of 1000 wraps to 0001; a counter of 1001 or more is not wrapped and goes on to
    // 1002 and beyond.
    if (text == "1001")
        text = kFirstFileNo;
    return text;
}

platform::Result<std::string> fileNoAfterHighestLogo(const std::filesystem::path& logoDir)
{
    std::optional<std::uint64_t> highest;
    std::error_code error;
    std::filesystem::directory_iterator entry(logoDir, error);
    // A listing error from the constructor or from any increment ends the loop with error set.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (auto number = logoNumberOf(entry->path().filename().string()))
            highest = std::max(highest.value_or(0), *number);
    }
    // A missing folder holds no logo; one that cannot be listed may hold
    // any, and a guessed number could name one of them.
    if (error && error != std::errc::no_such_file_or_directory)
        return platform::systemError("cannot list the logos in " + logoDir.string(), error.value());
    // Unlike fileNoAfter this does not wrap: a highest logo of 1000 gives 1001.
    return highest ? withLeadingZeros(std::to_string(*highest + 1)) : std::string(kFirstFileNo);
}

platform::Status NextFileNo(QjState& qj, const std::filesystem::path& currentFolder)
{
    std::optional<std::string> next;
    const auto bytes = readFileBytes(currentFolder / kCounterFileName, kCounterFileLimit);
    // A missing, unreadable or empty counter leaves next empty, which always leads to the folder
    // scan below.
    if (bytes && !bytes->empty())
        next = fileNoAfter(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // FileNo is set before the existence test because logoBitmapPath reads it; after a later
    // listing error it stays this number or 0001.
    qj.FileNo = next.value_or(kFirstFileNo);
    if (next && !logoBitmapExists(qj))
        return platform::success();
    auto afterHighest = fileNoAfterHighestLogo(qj.LogoDir);
    if (!afterHighest)
        return afterHighest.error();
    qj.FileNo = *afterHighest;
    return platform::success();
}

platform::Status SaveFileNo(const QjState& qj, const std::filesystem::path& currentFolder)
{
    // Shared access, unlike the private scratch bitmap that writeBmp24 writes.
    return platform::writeOwnFileAtomically(currentFolder / kCounterFileName, qj.FileNo + "\r\n",
                                            platform::OwnFileAccess::Shared);
}

std::filesystem::path logoBitmapPath(const QjState& qj)
{
    // This is the prefix and suffix that logoNumberOf looks for, so a bitmap saved under an
    // all-digit FileNo counts in the folder scan.
    return qj.LogoDir / ("logokestrin" + qj.FileNo + ".bmp");
}

} // namespace composer
