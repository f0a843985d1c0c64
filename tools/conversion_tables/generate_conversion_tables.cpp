// Writes the transfer worker's five table files from their readable sources:
//   generate_conversion_tables SOURCE_FOLDER OUTPUT_FOLDER
// character_table.txt -> charcnv1.dat, charcnv2.dat, charcnv3.dat (equal);
// file_types.txt -> cnvfiltb.dat; memory_types.txt -> cnvramtb.dat.
// A source error names the file and line and fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One table entry: its type, its sizes and expressions keyed by field number, and the closing
// expression that writeRecord prints after the last field. Fields never given are written as size
// 0 with an empty expression.
struct Record {
    unsigned type = 0;
    std::string comment;
    std::map<int, int> sizes;
    std::map<int, std::string> expressions;
    std::string closing;
};

// Once readTable returns, fields is 16 or 80. Records keep their source order, so a type given
// twice is written twice.
struct Table {
    int fields = 0;
    std::vector<Record> records;
};

[[noreturn]] void fail(const std::filesystem::path& file, int line, const std::string& message)
{
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + message);
}

std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // A trailing carriage return is dropped, so sources saved with CRLF line ends parse like
        // LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Empty lines, lines of only spaces and tabs, and lines whose first non-blank character is '#' are
// ignored by both readers.
bool skippable(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#'; }

// The text between the first pair of double quotes.
std::string quoted(const std::filesystem::path& file, int number, const std::string& line)
{
    auto open = line.find('"');
    auto close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos)
        fail(file, number, "expression without its double quotes");
    // An empty pair of quotes gives an empty expression, which is accepted.
    return line.substr(open + 1, close - open - 1);
}

Table readTable(const std::filesystem::path& file)
{
    Table table;
    auto lines = readLines(file);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        int number = static_cast<int>(i + 1);
        if (skippable(line))
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "fields") {
            // A missing or non-numeric count leaves fields at 0, which the range check then
            // rejects.
            words >> table.fields;
            if (table.fields != 16 && table.fields != 80)
                fail(file, number, "fields must be 16 or 80");
        } else if (keyword == "record") {
            Record record;
            // FFFF is refused here because writeConversionTable appends a record of that type as
            // the end marker.
            if (!(words >> std::hex >> record.type) || record.type > 0xFFFE)
                fail(file, number, "record needs a hexadecimal type below FFFF");
            table.records.push_back(record);
        } else if (keyword == "field" || keyword == "closing") {
            if (table.records.empty())
                fail(file, number, keyword + " before the first record");
            auto& record = table.records.back();
            if (keyword == "closing") {
                record.closing = quoted(file, number, line);
                continue;
            }
            int field = -1;
            std::string sizeWord;
            int size = -1;
            // The fields line must come before any field line. Until it is read, table.fields is 0
            // and every field number fails the range check. Field and size are read in decimal,
            // because this stream is never switched to hex.
            words >> field >> sizeWord >> size;
            if (field < 0 || field >= table.fields || sizeWord != "size" || size < 0 || size > 255)
                fail(file, number, "expected: field I size S \"EXPRESSION\"");
            // A repeated field number overwrites the earlier size and expression.
            record.sizes[field] = size;
            record.expressions[field] = quoted(file, number, line);
        } else {
            fail(file, number, "unknown line");
        }
    }
    if (table.fields == 0)
        fail(file, 0, "no \"fields\" line");
    return table;
}

void writeRecord(std::ostream& out, const Record& record, int fields)
{
    char type[8];
    std::snprintf(type, sizeof type, "%04X", record.type);
    out << "BEGIN:\n" << type << "\n";
    // Sizes go out 16 per line: one line for 16 fields and five for 80. Field 37, for example, is
    // the sixth number of the third line.
    int sizeLines = fields == 80 ? 5 : 1;
    for (int line = 0; line < sizeLines; ++line) {
        for (int i = 0; i < 16; ++i) {
            auto found = record.sizes.find(line * 16 + i);
            out << (found == record.sizes.end() ? 0 : found->second) << (i < 15 ? " " : "\n");
        }
    }
    // The loop runs one past the last field. With 16 fields it writes F00 to F15 from the
    // expressions and F16 from the closing expression.
    for (int field = 0; field <= fields; ++field) {
        std::string expression;
        if (field == fields) {
            expression = record.closing;
        } else if (auto found = record.expressions.find(field); found != record.expressions.end()) {
            expression = found->second;
        }
        char label[16]; // room for any int, so no field number is ever cut
        std::snprintf(label, sizeof label, "F%02d", field);
        out << label << " \"" << expression << "\"\n";
    }
    out << "END:\n";
}

void writeConversionTable(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto table = readTable(source);
    // Binary mode writes the "\n" line ends unchanged on every platform.
    std::ofstream out(target, std::ios::binary);
    out << "; Generated from " << source.filename().string() << " at build time. Sample table.\n";
    out << "FLD_MAX: " << table.fields << "\n";
    for (const auto& record : table.records)
        writeRecord(out, record, table.fields);
    // The end marker has type FFFF, all sizes 0 and all expressions empty.
    Record end;
    end.type = 0xFFFF;
    writeRecord(out, end, table.fields);
    // A file that could not be opened also fails here, since writing to it sets the stream's error
    // state.
    if (!out.flush())
        throw std::runtime_error("cannot write " + target.string());
}

void writeCharacterTables(const std::filesystem::path& source, const std::filesystem::path& folder)
{
    std::vector<std::string> rows;
    auto lines = readLines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skippable(lines[i]))
            continue;
        std::istringstream words(lines[i]);
        unsigned code = 0, registerCode = 0, textCode = 0, spare = 0;
        std::string name;
        // std::hex stays in effect for all four codes, and each code must fit in one byte. The
        // name is read as one word, so it cannot contain blanks.
        if (!(words >> std::hex >> code >> registerCode >> textCode >> spare >> name) || code > 0xFF ||
            registerCode > 0xFF || textCode > 0xFF || spare > 0xFF)
            fail(source, static_cast<int>(i + 1), "expected: code register text spare name");
        char row[64];
        // Example: the source line "4a 1 2 0 x" becomes the row "4A 01 02 00 x".
        std::snprintf(row, sizeof row, "%02X %02X %02X %02X %s", code, registerCode, textCode, spare, name.c_str());
        rows.push_back(row);
    }
    // All three files get the same header and rows.
    for (const char* name : {"charcnv1.dat", "charcnv2.dat", "charcnv3.dat"}) {
        std::ofstream out(folder / name, std::ios::binary);
        out << "; Generated from " << source.filename().string() << " at build time. Sample table.\n";
        // TBL_SIZ is the number of rows, one per source line that was not skipped.
        out << "TBL_SIZ: " << rows.size() << "\nBEGIN:\n";
        for (const auto& row : rows)
            out << row << "\n";
        out << "END:\n";
        if (!out.flush())
            throw std::runtime_error("cannot write " + (folder / name).string());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means a source or write error.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path source = argv[1];
    std::filesystem::path output = argv[2];
    try {
        std::filesystem::create_directories(output);
        // The files are written in this order, and the first error stops the rest, so outputs
        // already written stay on disk.
        writeCharacterTables(source / "character_table.txt", output);
        writeConversionTable(source / "file_types.txt", output / "cnvfiltb.dat");
        writeConversionTable(source / "memory_types.txt", output / "cnvramtb.dat");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
