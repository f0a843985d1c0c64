/*
 * Chooses a conversion expression for a file type and runs the field walker with it.
 * chooseExpression finds the table record for the type, joins its per-field expressions and checks
 * the result. convertFile then opens the two side files by direction and streams through FileInput
 * and FileOutput, while convertText passes a whole string held in memory. Both reach convertWith,
 * which checks, upper-cases and parses the expression before the walker runs, because the parser
 * relies on checked, upper-case text. Whatever output the walker leaves buffered is written out
 * before the result is returned.
 */
#include "transfer_worker/core/record_converter.h"

#include <cctype>
#include <fstream>

#include "platform/regular_file.h"
#include "transfer_worker/core/field_conversion.h"
#include "transfer_worker/core/field_expression.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/work_file_output.h"

namespace transfer_worker {
namespace {

// Files are read in blocks of this size.
constexpr std::size_t ReadBlockSize = 64 * 1024;

// Descriptor byte 13 of file type 17 carries the PLU text index mark.
constexpr std::size_t PluTextByte = 13;

// Scans records in table order and stops at the end record, so records after it are never seen;
// the first record of the type whose sizes agree wins. A descriptor size of 0 matches any record
// size, and only fields that both the table and the descriptor have are compared. Without
// matchSizes or a descriptor, the first record of the type is taken.
const ConversionRecord* findRecord(const ConversionTable& table, std::uint16_t fileType, const Descriptor* descriptor,
                                   bool matchSizes)
{
    for (const auto& record : table.records) {
        if (record.type == EndRecordType)
            return nullptr;
        if (record.type != fileType)
            continue;
        bool sizesAgree = true;
        for (int i = 0; matchSizes && descriptor && i < table.fieldCount && i < descriptor->fields; ++i) {
            auto size = descriptor->fieldSize(i);
            if (size != 0 && size != record.sizes[static_cast<std::size_t>(i)])
                sizesAgree = false;
        }
        if (sizesAgree)
            return &record;
    }
    return nullptr;
}

// Joins the field expressions in order, then adds the one at index fieldCount, if present, after
// all the fields. For example, fieldCount 3 with expressions "n4+", "t6+", "d2+", "c" and sizes 4,
// 0, 2 under onlySizedFields gives "N4+D2+C". With onlySizedFields and no descriptor, only the
// trailing expression remains.
std::string joinExpression(const ConversionRecord& record, int fieldCount, const Descriptor* descriptor,
                           bool onlySizedFields)
{
    std::string joined;
    for (int i = 0; i < fieldCount && static_cast<std::size_t>(i) < record.expressions.size(); ++i) {
        if (onlySizedFields && (descriptor == nullptr || i >= descriptor->fields || descriptor->fieldSize(i) == 0))
            continue;
        joined += record.expressions[static_cast<std::size_t>(i)];
    }
    if (static_cast<std::size_t>(fieldCount) < record.expressions.size())
        joined += record.expressions[static_cast<std::size_t>(fieldCount)];
    for (auto& c : joined)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return joined;
}

// A file read a block at a time.
class FileInput final : public ConverterInput {
public:
    explicit FileInput(std::istream& in) : m_in(in) {}
    bool readBlock(std::string& buffer) override
    {
        // This is a 64 KiB chunk on the stack; the last read may fill it only in part, and gcount
        // tells how much.
        char chunk[ReadBlockSize];
        m_in.read(chunk, sizeof chunk);
        const auto count = static_cast<std::size_t>(m_in.gcount());
        // Only bad() counts as a failure; the eof and fail bits set by a short last read just mark
        // the end.
        if (m_in.bad())
            m_failed = true;
        buffer.append(chunk, count);
        // Returns false both at the end and after a failed read that got nothing; failed() tells
        // the two apart.
        return count > 0;
    }
    bool failed() const override { return m_failed; }

private:
    std::istream& m_in;
    bool m_failed = false;
};

class FileOutput final : public ConverterOutput {
public:
    explicit FileOutput(WorkFileOutput& out) : m_out(out) {}
    bool write(std::string_view text) override { return m_out.write(text); }

private:
    WorkFileOutput& m_out;
};

int convertWith(Direction direction, std::string_view expression, ConverterInput& input, std::string& output,
                ConverterOutput* sink, std::uint16_t fileType, const WorkerSettings& settings,
                PassConversionState& passState)
{
    // The check comes before parsing, because the parser skips bad characters without a report and
    // trusts the parentheses.
    int checked = checkExpression(expression);
    if (checked != result::Success)
        return checked;
    std::string upper(expression);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto parsed = parseFieldExpression(upper);
    // upper and parsed outlive the walker's run, and the walker holds a reference to parsed.
    FieldWalker walker(direction, parsed, input, output, sink, fileType, settings, passState);
    return walker.run();
}

} // namespace

int checkExpression(std::string_view expression)
{
    static constexpr std::string_view Allowed = "0123456789NSBTDCX*+,()";
    // An over-long expression reports the same code as a bad character.
    if (expression.size() > MaxExpressionLength)
        return result::BadExpressionCharacter;
    int depth = 0;
    // All characters are checked before balance, so text with both a bad character and unbalanced
    // parentheses reports the bad character.
    for (char c : expression) {
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (Allowed.find(upper) == std::string_view::npos)
            return result::BadExpressionCharacter;
    }
    // Depth must never drop below 0 and must end at 0: "2(N3))" fails at its last character, and
    // "(N3" fails at the end.
    for (char c : expression) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return result::UnbalancedParentheses;
    }
    return depth == 0 ? result::Success : result::UnbalancedParentheses;
}

int chooseExpression(const ConversionSetup& setup, std::string& expression)
{
    const ConversionTables& tables = *setup.tables;
    Descriptor* descriptor = setup.descriptor;
    const ConversionRecord* record = nullptr;
    int fieldCount = 0;
    bool onlySizedFields = false;
    // Memory types use their own table, take the first record of the type and join every field
    // expression.
    if (isMemoryType(setup.fileType)) {
        record = findRecord(tables.memoryTypes, setup.fileType, nullptr, false);
        fieldCount = tables.memoryTypes.fieldCount;
    } else {
        // For file type 17 with pluTextIdx 1, the descriptor's PLU text mark is raised from '0' to
        // '1' for the lookup. Once a record is found, a '1' there is set to '0'. The descriptor is
        // changed in place.
        bool pluText = setup.fileType == 17 && descriptor && descriptor->bytes.size() > PluTextByte;
        if (pluText && setup.settings.pluTextIdx == 1 && descriptor->bytes[PluTextByte] == '0')
            descriptor->bytes[PluTextByte] = '1';
        // Types below 192 must match the descriptor's field sizes and join only the fields that
        // have a size.
        bool dataType = setup.fileType < 192;
        record = findRecord(tables.fileTypes, setup.fileType, descriptor, dataType);
        if (record && pluText && descriptor->bytes[PluTextByte] == '1')
            descriptor->bytes[PluTextByte] = '0';
        fieldCount = tables.fileTypes.fieldCount;
        onlySizedFields = dataType;
    }
    if (record == nullptr)
        return result::NoConversionRecord;
    expression = joinExpression(*record, fieldCount, descriptor, onlySizedFields);
    // The joined text is checked again, as together its pieces may pass the length limit or leave
    // parentheses unbalanced.
    return checkExpression(expression);
}

int convertText(Direction direction, std::string_view expression, std::string_view input, std::string& output,
                std::uint16_t fileType, const WorkerSettings& settings, PassConversionState& passState)
{
    // There is no sink, so the whole result collects in output.
    WholeInput whole(input);
    return convertWith(direction, expression, whole, output, nullptr, fileType, settings, passState);
}

int convertFile(Direction direction, const ConversionSetup& setup, const std::filesystem::path& textFile,
                const std::filesystem::path& registerFile)
{
    std::string expression;
    // The expression is chosen before any file is opened, so a missing record returns before
    // either file is touched.
    int chosen = chooseExpression(setup, expression);
    if (chosen != result::Success)
        return chosen;
    bool toRegister = direction == Direction::ToRegister;
    // Direction swaps the roles: to-register reads the text file and writes the register file, and
    // the reverse for to-text.
    const auto& inputFile = toRegister ? textFile : registerFile;
    const auto& outputFile = toRegister ? registerFile : textFile;
    int inputFailure = toRegister ? result::TextSideFile : result::RegisterSideFile;
    int outputFailure = toRegister ? result::RegisterSideFile : result::TextSideFile;
    platform::RegularFileStream in(inputFile);
    // Input larger than MaxConverterInputSize is refused before any of it is read.
    if (!in || in.size() > MaxConverterInputSize)
        return inputFailure;
    WorkFileOutput out(outputFile);
    if (!out.isOpen())
        return outputFailure;
    // When the setup carries no pass state, a fresh one serves this conversion alone.
    PassConversionState freshState;
    FileInput input(in);
    FileOutput sink(out);
    std::string output;
    // The walker hands full blocks to sink as it goes and leaves the tail in output for the write
    // that follows.
    int converted = convertWith(direction, expression, input, output, &sink, setup.fileType, setup.settings,
                                setup.passState ? *setup.passState : freshState);
    // What was converted before a failure is kept.
    if (!out.write(output) || !out.close())
        return toRegister ? result::TextSideFile : result::RegisterSideFile;
    // This is reached only when the tail was written and the file closed; otherwise the file
    // failure replaces the walker's result.
    return converted;
}

} // namespace transfer_worker
