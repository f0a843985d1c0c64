// Fuzz entry of the settings-file reader and writer. The input's first line
// names what to ask for, "section|key|value"; the rest is the file. Every key
// the section lists must be found, and a value written must read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "testing/fuzz_scratch.h"

namespace {

struct Query {
    std::string section = "Settings";
    std::string key = "Key";
    std::string value = "value";
};

Query queryOf(std::string_view line)
{
    Query query;
    const auto first = line.find('|');
    if (first == std::string_view::npos)
        return query;
    const auto second = line.find('|', first + 1);
    query.section = std::string(line.substr(0, first));
    query.key = std::string(line.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
    if (second != std::string_view::npos)
        query.value = std::string(line.substr(second + 1));
    return query;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Names the file can hold as written: a section name cut at ']', a key cut
// at '=' or read as a section header would not read back by design.
bool plainNames(const Query& query)
{
    const auto section = trimmed(query.section);
    const auto key = trimmed(query.key);
    return query.section.find(']') == std::string::npos && key.find('=') == std::string_view::npos &&
           !key.empty() && key.front() != '[' && !section.empty();
}

std::string expectedRead(std::string_view value)
{
    value = trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = input.find('\n');
    const Query query = queryOf(input.substr(0, lineEnd));
    const std::string_view content = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const auto file = ecr_testing::writeScratchFile("fuzz.ini", reinterpret_cast<const std::uint8_t*>(content.data()),
                                                     content.size());

    for (const auto& key : platform::profileKeys(file, query.section))
        if (!platform::findProfileValue(file, query.section, key))
            __builtin_trap(); // a listed key that cannot be read
    char buffer[8];
    const auto copied = platform::getProfileString(query.section, query.key, "default  ", buffer, sizeof buffer, file);
    if (copied >= sizeof buffer || buffer[copied] != '\0')
        __builtin_trap();
    (void)platform::readProfileString(file, query.section, query.key, "x"); // any answer will do; a crash will not

    const auto written = platform::writeProfileString(file, query.section, query.key, query.value);
    if (written && plainNames(query) && platform::findProfileValue(file, query.section, query.key) != expectedRead(query.value))
        __builtin_trap(); // a value written that does not read back
    (void)platform::deleteProfileKey(file, query.section, query.key); // a refusal is a fair answer
    return 0;
}
