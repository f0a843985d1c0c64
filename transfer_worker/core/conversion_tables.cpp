/*
 * Loads the worker's conversion tables from text files in one folder: three character tables,
 * which must have equal row counts, then the file-type and the memory-type conversion tables. Each
 * file is opened as a regular file and read with a size cap, then a LineCursor scans it for marker
 * lines (TBL_SIZ:, FLD_MAX:, BEGIN:, END:). Each parser builds into a local table and moves it
 * into the caller's only on success, so a failed parse leaves that table as it was. The load stops
 * at the first failing file and reports its stage, result code and a problem text.
 */
#include "transfer_worker/core/conversion_tables.h"

#include <iterator>
#include <optional>

#include "platform/regular_file.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/table_text.h"

namespace transfer_worker {
namespace {

using table_text::LineCursor;

// No table comes near this size; a larger file is not a table.
constexpr std::size_t MaxTableFileSize = 4 * 1024 * 1024;
// Character tables hold one row per character; allow far more, never unbounded.
constexpr long long MaxCharacterRows = 65536;

bool holds(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

// Moves the cursor past the first line holding marker; false at the end,
// or when that line is too long (its tail would be read as the next line).
// The lines passed over are not read, whatever their length.
bool skipTo(LineCursor& cursor, std::string_view marker)
{
    while (auto line = cursor.nextSkippable())
        if (holds(*line, marker))
            return line->size() <= table_text::MaxTableLineLength;
    return false;
}

// Four hexadecimal numbers and one more word; the numbers' low 8 bits.
std::optional<std::array<std::uint8_t, 4>> parseRow(std::string_view line)
{
    auto parts = table_text::words(line);
    // At least five words: the four numbers plus one trailing word that is not read. A value of
    // 0x1A3 is stored as 0xA3.
    if (parts.size() < 5)
        return std::nullopt;
    std::array<std::uint8_t, 4> row{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto value = table_text::leadingNumber(parts[i], 16);
        if (!value)
            return std::nullopt;
        row[i] = static_cast<std::uint8_t>(*value & 0xFF);
    }
    return row;
}

// A FIFO or a device is refused at once, as a missing table. problem says
// why, for the person who reads the worker's standard error.
std::optional<std::string> readTableFile(const std::filesystem::path& file, int& failure, std::string& problem)
{
    // A failed open counts as a missing table (TableMissing); a failed read, whatever its cause,
    // counts as a defective one (TableDefect).
    auto opened = platform::RegularFile::open(file);
    if (!opened) {
        failure = result::TableMissing;
        problem = "the conversion table cannot be opened: " + opened.error().message;
        return std::nullopt;
    }
    auto content = opened->readAll(MaxTableFileSize);
    if (!content) {
        failure = result::TableDefect;
        problem = "the conversion table " + file.string() + " cannot be read: " + content.error().message;
        return std::nullopt;
    }
    return std::move(*content);
}

// The report of a table that failed with result; problem is the reader's
// reason, or else the table's defect.
TableLoadReport failedTable(TableStage stage, int result, const std::filesystem::path& file, std::string problem)
{
    // Parse failures come with an empty problem, so they get this text naming the file and the
    // code.
    if (problem.empty())
        problem = "the conversion table " + file.string() + " is faulty (result " + std::to_string(result) + ")";
    return {stage, result, std::move(problem)};
}

// Reads the lines of one record after its "BEGIN:" into record. Result 0,
// 62 (END: too early) or 64.
int parseRecord(LineCursor& cursor, int fieldCount, ConversionRecord& record)
{
    // After BEGIN: come one type line, sizeLines lines of 16 sizes each, and then fieldCount + 1
    // lines that each need a quoted expression; END: follows. With 16 fields that is 1 + 1 + 17 =
    // 19 lines, expression lines at indexes 2 to 18.
    const int sizeLines = fieldCount == MaxFieldCount ? 5 : 1;
    const int lineCount = 1 + sizeLines + fieldCount + 1;
    record.expressions.clear();
    for (int index = 0; index < lineCount; ++index) {
        auto line = cursor.next();
        if (!line)
            return result::TableDefect;
        // END: is looked for before the line's content, so it ends the record as too short even
        // inside a quoted expression.
        if (holds(*line, "END:"))
            return result::TableShort;
        if (index == 0) {
            auto parts = table_text::words(*line);
            auto type = parts.empty() ? std::nullopt : table_text::leadingNumber(parts[0], 16);
            if (!type)
                return result::TableDefect;
            record.type = static_cast<std::uint16_t>(*type & 0xFFFF);
        } else if (index <= sizeLines) {
            auto parts = table_text::words(*line);
            if (parts.size() < 16)
                return result::TableDefect;
            for (std::size_t i = 0; i < 16; ++i) {
                // Sizes are decimal and keep their low 8 bits: 300 is stored as 44. Size line r
                // fills sizes[16r] to sizes[16r + 15].
                auto size = table_text::leadingNumber(parts[i], 10);
                if (!size)
                    return result::TableDefect;
                record.sizes[static_cast<std::size_t>(index - 1) * 16 + i] = static_cast<std::uint8_t>(*size & 0xFF);
            }
        } else {
            if (table_text::words(*line).empty())
                return result::TableDefect;
            // The expression is the text between the line's first two double quotes, so an empty
            // pair gives an empty expression; a line with one quote or none is a defect.
            auto open = line->find('"');
            auto close = open == std::string_view::npos ? open : line->find('"', open + 1);
            if (close == std::string_view::npos)
                return result::TableDefect;
            record.expressions.emplace_back(line->substr(open + 1, close - open - 1));
        }
    }
    auto end = cursor.next();
    // The line after the record must hold END:; an end of text there is a defect as well.
    return end && holds(*end, "END:") ? result::Success : result::TableDefect;
}

} // namespace

int parseCharacterTable(std::string_view text, CharacterTable& table)
{
    LineCursor cursor(text);
    std::optional<long long> rows;
    while (auto line = cursor.nextSkippable()) {
        if (holds(*line, "TBL_SIZ:")) {
            rows = table_text::markerNumber(*line);
            break;
        }
    }
    // The row count must lie between 0 and MaxCharacterRows, which also bounds the reserve below.
    if (!rows || *rows < 0 || *rows > MaxCharacterRows || !skipTo(cursor, "BEGIN:"))
        return result::TableDefect;
    CharacterTable loaded;
    loaded.rows.reserve(static_cast<std::size_t>(*rows));
    long long counted = 0;
    while (auto line = cursor.next()) {
        if (holds(*line, "END:")) {
            if (cursor.sawLongLine())
                return result::TableDefect;
            // With TBL_SIZ: 256, 255 rows give TableShort here; 257 rows are read (the last one
            // parsed but not stored) and also give TableShort; a 258th row fails at once below.
            if (counted != *rows)
                return result::TableShort;
            table = std::move(loaded);
            return result::Success;
        }
        auto row = parseRow(*line);
        if (!row)
            return result::TableDefect;
        ++counted;
        // One row too many is told at "END:"; a second one at once.
        if (counted > *rows + 1)
            return result::TableDefect;
        if (counted <= *rows)
            loaded.rows.push_back(*row);
    }
    // Text that ends without END: is a defect.
    return result::TableDefect;
}

int parseConversionTable(std::string_view text, ConversionTable& table)
{
    LineCursor cursor(text);
    std::optional<long long> fieldCount;
    while (auto line = cursor.nextSkippable()) {
        if (holds(*line, "FLD_MAX:")) {
            fieldCount = table_text::markerNumber(*line);
            break;
        }
    }
    // Only 16 or MaxFieldCount fields are accepted; the count decides how many size lines each
    // record has.
    if (!fieldCount || (*fieldCount != 16 && *fieldCount != MaxFieldCount))
        return result::TableDefect;
    ConversionTable loaded;
    loaded.fieldCount = static_cast<int>(*fieldCount);
    while (true) {
        if (!skipTo(cursor, "BEGIN:"))
            return result::TableDefect;
        // A BEGIN: found after MaxConversionRecords records is refused before parsing, which caps
        // the table's size.
        if (loaded.records.size() == MaxConversionRecords)
            return result::TableDefect;
        ConversionRecord record;
        int parsed = parseRecord(cursor, loaded.fieldCount, record);
        if (parsed != result::Success)
            return parsed;
        loaded.records.push_back(std::move(record));
        // A record of EndRecordType ends the table and is kept as its last record; the lines after
        // it are never read.
        if (loaded.records.back().type == EndRecordType)
            break;
    }
    if (cursor.sawLongLine())
        return result::TableDefect;
    table = std::move(loaded);
    return result::Success;
}

TableLoadReport loadConversionTables(const std::filesystem::path& folder, ConversionTables& tables)
{
    static constexpr const char* CharacterFiles[] = {"charcnv1.dat", "charcnv2.dat", "charcnv3.dat"};
    static constexpr TableStage CharacterStages[] = {TableStage::CharacterTable1, TableStage::CharacterTable2,
                                                     TableStage::CharacterTable3};
    std::array<CharacterTable, 3> characterTables;
    for (std::size_t i = 0; i < 3; ++i) {
        int failure = 0;
        std::string problem;
        const auto file = folder / CharacterFiles[i];
        auto text = readTableFile(file, failure, problem);
        int loaded = text ? parseCharacterTable(*text, characterTables[i]) : failure;
        if (loaded != result::Success)
            return failedTable(CharacterStages[i], loaded, file, std::move(problem));
    }
    // The sizes are compared only after all three tables parse, and tables.characterTables changes
    // only when all three pass together.
    if (characterTables[0].rows.size() != characterTables[1].rows.size() ||
        characterTables[1].rows.size() != characterTables[2].rows.size())
        return {TableStage::CharacterTableSizes, result::CharacterTableSizes,
                "the character tables in " + folder.string() + " differ in size"};
    tables.characterTables = std::move(characterTables);

    struct Step {
        const char* file;
        TableStage stage;
        ConversionTable* table;
    };
    // Each conversion table parses directly into tables, so when cnvramtb.dat fails, fileTypes
    // already holds the table just read from cnvfiltb.dat.
    for (const Step& step : {Step{"cnvfiltb.dat", TableStage::FileTypeTable, &tables.fileTypes},
                             Step{"cnvramtb.dat", TableStage::MemoryTypeTable, &tables.memoryTypes}}) {
        int failure = 0;
        std::string problem;
        const auto file = folder / step.file;
        auto text = readTableFile(file, failure, problem);
        int loaded = text ? parseConversionTable(*text, *step.table) : failure;
        if (loaded != result::Success)
            return failedTable(step.stage, loaded, file, std::move(problem));
    }
    return {};
}

} // namespace transfer_worker
