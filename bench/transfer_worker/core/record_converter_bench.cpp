// Converting a register data file of 20,000 records to its text form and
// back, through the files the passes use; the way back must give the
// register data unchanged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "transfer_worker/core/record_converter.h"

namespace {

using namespace transfer_worker;

constexpr int Records = 20000;

// A PLU-like record: code, signed price, 12-character name, status bits.
ConversionTables benchTables()
{
    // One record type 1 with field sizes 4, 3, 12 and 1 bytes (20 bytes, 40 hex characters a
    // record), followed by the end record.
    ConversionTables tables;
    tables.fileTypes.fieldCount = DefaultFieldCount;
    ConversionRecord record;
    record.type = 1;
    record.sizes[0] = 4;
    record.sizes[1] = 3;
    record.sizes[2] = 12;
    record.sizes[3] = 1;
    // Each expression list holds one entry per field plus a last entry that closes the record.
    record.expressions.assign(DefaultFieldCount + 1, "");
    record.expressions[0] = "9999X(N4+";
    record.expressions[1] = "S3+";
    record.expressions[2] = "T12+";
    record.expressions[3] = "B(7654,3210)+";
    record.expressions[DefaultFieldCount] = "C)";
    ConversionRecord end;
    end.type = EndRecordType;
    end.expressions.assign(DefaultFieldCount + 1, "");
    tables.fileTypes.records = {record, end};
    return tables;
}

std::string registerData()
{
    std::string data;
    char record[64];
    for (int i = 0; i < Records; ++i) {
        // The name is "ITEM-" and seven digits: characters that the text form
        // carries both ways, so the round trip must give the input back.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%07d", i);
        // Fills the first 24 of the record's 40 characters: 8 code digits, 5 price digits, then
        // '0' or 'D' (D when i is a multiple of 3), then the hex of "ITEM-"; for i = 3 this gives
        // "00000003" "00003" "D".
        std::snprintf(record, sizeof record, "%08d%05d%c4954454D2D", i, i % 99999, i % 3 ? '0' : 'D');
        data += record;
        for (const char digit : std::string(digits, 7)) {
            // Each digit becomes its two-character ASCII hex code, e.g. '7' gives "37".
            std::snprintf(record, sizeof record, "%02X", static_cast<unsigned>(digit));
            data += record;
        }
        // The status byte cycles through 00 to FF.
        std::snprintf(record, sizeof record, "%02X", static_cast<unsigned>(i % 256));
        data += record;
    }
    return data;
}

// Creates a unique folder and writes the register file once, outside the timed loop; the
// destructor removes the folder.
struct Files {
    Files()
    {
        char pattern[] = "/tmp/ecr-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::ofstream(folder / "$#PLU.DAT", std::ios::binary) << registerData();
    }
    ~Files() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

void BM_RegisterToTextAndBack(benchmark::State& state)
{
    Files files;
    auto tables = benchTables();
    Descriptor descriptor;
    // Byte 0 carries the file type, and bytes 9 to 12 carry the four field sizes 4, 3, 12, 1.
    descriptor.bytes[0] = 1;
    for (int i = 0; i < 4; ++i)
        descriptor.bytes[9 + static_cast<std::size_t>(i)] = tables.fileTypes.records[0].sizes[static_cast<std::size_t>(i)];
    ConversionSetup setup;
    setup.tables = &tables;
    setup.fileType = 1;
    setup.descriptor = &descriptor;
    auto text = files.folder / "#PLU.DAT";
    auto register1 = files.folder / "$#PLU.DAT";
    auto register2 = files.folder / "$#BACK.DAT";
    for (auto _ : state) {
        // Register to text, then that text to a second register file; if the first conversion
        // fails, the second is skipped.
        if (convertFile(Direction::ToText, setup, text, register1) != 0 ||
            convertFile(Direction::ToRegister, setup, text, register2) != 0)
            state.SkipWithError("conversion failed");
    }
    // Only the last iteration's files are compared; the four-iterator std::equal also fails when
    // the lengths differ.
    std::ifstream original(register1, std::ios::binary);
    std::ifstream back(register2, std::ios::binary);
    if (!std::equal(std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()))
        state.SkipWithError("the round trip did not give back the register data");
    state.SetItemsProcessed(state.iterations() * Records);
    // Counts both directions, e.g. 10 iterations give 400,000 records.
    state.counters["records_per_second_each_way"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Records * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegisterToTextAndBack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
