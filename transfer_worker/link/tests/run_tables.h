#pragma once
// Conversion tables and register data made for the link's tests and fuzz
// entry (no test framework here):
//   256  descriptor: 89 one-byte fields on one line
//   512  command 92: 30 bytes a line      768  command 99: 16 bytes a line
//   1024 call records: 21 bytes a line
//   2    records of two fields (2 and 3 bytes): "0102,030405"
//   3    no fields (a record length of 0)
//   4    fields of 250 and 247 bytes (a record too long for a frame)
//   5    byte mode: 50 bytes a line        6  one field of 50 bytes
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/core/hex_text.h"

namespace transfer_worker::link::testing {

inline ConversionRecord conversionRecord(std::uint16_t type, std::map<int, std::pair<int, std::string>> fields,
                                         std::string closing, int fieldCount = 80)
{
    ConversionRecord record;
    record.type = type;
    record.expressions.assign(static_cast<std::size_t>(fieldCount) + 1, "");
    for (auto& [index, field] : fields) {
        record.sizes[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(field.first);
        record.expressions[static_cast<std::size_t>(index)] = field.second;
    }
    record.expressions.back() = std::move(closing);
    return record;
}

inline ConversionTables sampleTables(int fieldCount = 80)
{
    ConversionTables tables;
    tables.fileTypes.fieldCount = fieldCount;
    tables.memoryTypes.fieldCount = fieldCount;
    auto& records = tables.fileTypes.records;
    const std::string descriptorGroup = std::to_string(fieldCount + 9);
    records.push_back(conversionRecord(256, {}, "9999X(" + descriptorGroup + "(N1)+C)", fieldCount));
    records.push_back(conversionRecord(512, {}, "9999X(N30+C)", fieldCount));
    records.push_back(conversionRecord(768, {}, "9999X(N16+C)", fieldCount));
    records.push_back(conversionRecord(1024, {}, "9999X(N21+C)", fieldCount));
    records.push_back(conversionRecord(2, {{0, {2, "9999X(N2+"}}, {1, {3, "N3+"}}}, "C)", fieldCount));
    records.push_back(conversionRecord(3, {}, "9999X(N1+C)", fieldCount));
    records.push_back(conversionRecord(4, {{0, {250, "9999X(N250+"}}, {1, {247, "N247+"}}}, "C)", fieldCount));
    records.push_back(conversionRecord(5, {}, "9999X(N50+C)", fieldCount));
    records.push_back(conversionRecord(6, {{0, {50, "9999X(N50+"}}}, "C)", fieldCount));
    records.push_back(conversionRecord(EndRecordType, {}, "", fieldCount));
    tables.memoryTypes.records.push_back(conversionRecord(EndRecordType, {}, "", fieldCount));
    return tables;
}

// The descriptor of a file: record mode of fileType (or byte mode when
// byteMode), part count, field sizes.
inline std::vector<std::uint8_t> descriptorBytes(int fileType, bool byteMode, int parts,
                                                 std::vector<int> sizes = {}, int fieldCount = 80)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fieldCount) + 9, 0);
    bytes[0] = byteMode ? 0 : static_cast<std::uint8_t>(fileType);
    bytes[1] = byteMode ? static_cast<std::uint8_t>(fileType) : 0;
    bytes[7] = static_cast<std::uint8_t>(parts);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        bytes[9 + i] = static_cast<std::uint8_t>(sizes[i]);
    return bytes;
}

// The text form of a descriptor (".FDS"): its bytes as two-digit values
// separated by commas, on one line.
inline std::string descriptorText(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += ',';
        appendHex(text, bytes[i]);
    }
    return text + "\r\n";
}

// Lines of hexadecimal text, width characters each, from a running pattern.
inline std::string hexLines(std::size_t lines, std::size_t width, int seed = 0)
{
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t i = 0; i < width; ++i)
            text += HexDigits[(line * 7 + i + static_cast<std::size_t>(seed)) % 16];
        text += "\r\n";
    }
    return text;
}

// The register form of hexLines: the lines joined.
inline std::string joined(const std::string& lines)
{
    std::string text;
    for (char c : lines)
        if (c != '\r' && c != '\n')
            text += c;
    return text;
}

} // namespace transfer_worker::link::testing
