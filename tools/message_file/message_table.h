#pragma once
// The readable message table and the message file built from it. A table
// line holds a number, a box style and a text; "#" starts a comment line.
// The file holds one 128-byte record per number from 1 to the highest one:
// 120 bytes of text padded with blanks, the style as a signed 16-bit
// little-endian value, 6 unused bytes (blanks). Numbers not in the table get
// a blank record.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace message_file {

constexpr std::size_t RecordSize = 128;
constexpr std::size_t TextSize = 120;

struct Message {
    std::int16_t style = 0;
    std::string text;
};

using Table = std::map<int, Message>;

// The table, or a description of the first faulty line ("line 7: ...").
std::variant<Table, std::string> parseTable(std::string_view source);

// The bytes of the message file.
std::string encodeTable(const Table& table);

} // namespace message_file
