#pragma once
// The conversion tables the worker loads from its start folder: three
// character tables (kept, compared for size, consulted by nothing) and the
// file-type and memory-type tables of conversion records, from which the
// record converter takes its field expressions.
//
// Readers take the file's text and return the load results: 0 loaded, 60
// file missing, 62 a table ends early or has the wrong number of rows or
// lines, 64 any other defect, 66 the character tables differ in size. A
// failed load leaves the tables it was loading into as they were.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "transfer_worker/core/descriptor.h"

namespace transfer_worker {

inline constexpr std::uint16_t EndRecordType = 0xFFFF;
inline constexpr std::size_t MaxConversionRecords = 100; // the end record included
inline constexpr int MaxFieldCount = 80;

struct CharacterTable {
    std::vector<std::array<std::uint8_t, 4>> rows;
};

struct ConversionRecord {
    std::uint16_t type = 0;
    std::array<std::uint8_t, MaxFieldCount> sizes{}; // only the first FLD_MAX filled
    std::vector<std::string> expressions;            // FLD_MAX + 1, the last closes every expression
};

struct ConversionTable {
    int fieldCount = DefaultFieldCount;  // FLD_MAX
    std::vector<ConversionRecord> records; // the end record last
};

// Stages reported with a table load, by the step that failed.
enum class TableStage : int {
    Loaded = 0,
    CharacterTable1 = 10,
    CharacterTable2 = 11,
    CharacterTable3 = 12,
    CharacterTableSizes = 13,
    FileTypeTable = 14,
    MemoryTypeTable = 15,
};

struct TableLoadReport {
    TableStage stage = TableStage::Loaded;
    int result = 0;
    std::string problem; // what failed, naming the file; empty once loaded
};

struct ConversionTables {
    std::array<CharacterTable, 3> characterTables;
    ConversionTable fileTypes;
    ConversionTable memoryTypes;

    // FLD_MAX of the file-type table: the system's field count.
    int fieldCount() const { return fileTypes.fieldCount; }
};

int parseCharacterTable(std::string_view text, CharacterTable& table);
int parseConversionTable(std::string_view text, ConversionTable& table);

// Loads "charcnv1.dat" .. "charcnv3.dat", "cnvfiltb.dat" and "cnvramtb.dat"
// from folder, stopping at the first failure.
TableLoadReport loadConversionTables(const std::filesystem::path& folder, ConversionTables& tables);

} // namespace transfer_worker
