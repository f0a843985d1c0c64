/*
 * Turns the readable message table into a map from message number to style and text, then lays
 * that map out as fixed-size records. parseTable walks the source line by line, splitting each
 * line into number, style and the remaining text with takeField and trim. It stops at the first
 * faulty line. encodeTable then places each message in the record of its number and blanks the
 * records between.
 */
#include "message_table.h"

#include <charconv>
#include <cstdint>

#include "platform/little_endian.h"

namespace message_file {
namespace {

std::string_view trim(std::string_view text)
{
    // Carriage return counts as a blank, so CRLF lines trim like LF ones.
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The next whitespace-separated field of text, removed from it.
std::string_view takeField(std::string_view& text)
{
    text = trim(text);
    auto end = text.find_first_of(" \t");
    auto field = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    return field;
}

bool toInt(std::string_view text, int& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be consumed, so "12a", "+5" and an empty field all fail.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::variant<Table, std::string> parseTable(std::string_view source)
{
    Table table;
    int lineNumber = 0;
    while (!source.empty()) {
        // The count is raised before the comment check, so comment and blank lines keep reported
        // line numbers in step with the file.
        ++lineNumber;
        auto end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        auto where = "line " + std::to_string(lineNumber) + ": ";
        int number = 0;
        int style = 0;
        if (!toInt(takeField(line), number) || number < 1 || number > 32767)
            return where + "the message number must be 1 to 32767";
        if (!toInt(takeField(line), style) || style < -32768 || style > 32767)
            return where + "the box style must be a 16-bit number";
        // The text is the rest of the line after the two fields. Inner runs of blanks stay;
        // leading and trailing ones go.
        auto text = trim(line);
        if (text.empty())
            return where + "message " + std::to_string(number) + " has no text";
        if (text.size() > TextSize)
            return where + "message " + std::to_string(number) + " is longer than 120 bytes";
        if (text.find('\0') != std::string_view::npos)
            return where + "message " + std::to_string(number) + " holds a NUL byte";
        // emplace refuses a number already present, which is how duplicates are reported.
        if (!table.emplace(number, Message{static_cast<std::int16_t>(style), std::string(text)}).second)
            return where + "message " + std::to_string(number) + " is given twice";
    }
    return table;
}

std::string encodeTable(const Table& table)
{
    // The file runs up to the highest number: messages 1 and 3 give 3 records of 128 bytes, and an
    // empty table gives an empty string.
    const int count = table.empty() ? 0 : table.rbegin()->first;
    // Starting from all blanks supplies both the text padding and the 6 unused bytes.
    std::string file(static_cast<std::size_t>(count) * RecordSize, ' ');
    for (const auto& [number, message] : table) {
        auto offset = static_cast<std::size_t>(number - 1) * RecordSize;
        file.replace(offset, message.text.size(), message.text);
        // The style goes right after the text field; style -2, for example, is stored as FE FF.
        platform::storeLe16(file.data() + offset + TextSize, static_cast<std::uint16_t>(message.style));
    }
    for (int number = 1; number <= count; ++number)
        if (table.find(number) == table.end()) {
            auto offset = static_cast<std::size_t>(number - 1) * RecordSize;
            // A missing number keeps its blank text, and only its two style bytes are zeroed. For
            // number 2 they sit at offsets 248 and 249.
            file[offset + TextSize] = '\0';
            file[offset + TextSize + 1] = '\0';
        }
    return file;
}

} // namespace message_file
