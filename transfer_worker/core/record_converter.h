#pragma once
// The record converter: turns the register form of a data file (two
// upper-case hexadecimal digits a byte) into comma-separated PC text, one
// record a line, and back. What each field is comes from a conversion
// record of the tables: its field expressions are joined, parsed into a node
// list and walked over the input.
//
// Results: 0, 4 (text-side file), 5 (register-side file), 12 input too
// short, 13 bad character in the expression, 14 no conversion record, 15
// unbalanced parentheses. The output keeps what was converted before a
// failure.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/core/descriptor.h"
#include "transfer_worker/core/worker_settings.h"

namespace transfer_worker {

enum class Direction {
    ToRegister, // text form read, register form written
    ToText,     // register form read, text form written
};

// File types that choose their record by type alone.
inline constexpr std::uint16_t DescriptorFileType = 256;
inline constexpr std::uint16_t Blocks60FileType = 512;
inline constexpr std::uint16_t ModelCheckFileType = 768;
inline constexpr std::uint16_t CallRecordFileType = 1024;

// The largest input file the converter takes: register data files are
// small, and a larger file is not one of them.
inline constexpr std::uintmax_t MaxConverterInputSize = 512ull * 1024 * 1024;

inline constexpr bool isMemoryType(std::uint16_t fileType) { return fileType >= 192 && fileType <= 255; }

// The converter's state for the counted records of file type 160, kept with
// a pass over the command lines; each input starts it afresh.
struct PassConversionState {
    int state = 0;
    int recordIndex = 0;
    int count = 0;
};

// Everything one conversion needs besides its input and output.
struct ConversionSetup {
    const ConversionTables* tables = nullptr;
    std::uint16_t fileType = 0;
    Descriptor* descriptor = nullptr; // field sizes; file type 17 may touch byte 13
    WorkerSettings settings;
    PassConversionState* passState = nullptr; // may be null: a fresh state is used
};

// Finds the conversion record for the setup and joins its expression.
// Result 0, 13, 14 or 15.
int chooseExpression(const ConversionSetup& setup, std::string& expression);

// Checks a joined expression: 13 for a character outside
// "0123456789NSBTDCX*+,()" (after upper-casing), 15 for unbalanced
// parentheses, else 0.
int checkExpression(std::string_view expression);

// Converts input to output with an already joined expression. input is the
// whole content of the input file. Result 0, 12, 13, 15, or the
// buffer-write result (4 to-register, 5 to-text) when the output would grow
// past any sensible size.
int convertText(Direction direction, std::string_view expression, std::string_view input, std::string& output,
                std::uint16_t fileType, const WorkerSettings& settings, PassConversionState& passState);

// Converts textFile to registerFile (ToRegister) or back (ToText).
int convertFile(Direction direction, const ConversionSetup& setup, const std::filesystem::path& textFile,
                const std::filesystem::path& registerFile);

} // namespace transfer_worker
