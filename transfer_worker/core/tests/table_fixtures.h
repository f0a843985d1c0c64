/*
 * Writes character-table and conversion-table texts in the layout the loader parses, so tests can
 * build tables, well formed or bent by one field, without files of their own.
 */
#pragma once
// Table files written in tests, in the layout the loader reads.
#include <string>
#include <vector>

namespace transfer_worker::testing {

// Every row is the same. When declared is not negative, it overrides the TBL_SIZ count, so a table
// can disagree with its rows.
inline std::string characterTableText(int rows, int declared = -1)
{
    std::string text = "; sample\nTBL_SIZ: " + std::to_string(declared < 0 ? rows : declared) + "\nBEGIN:\n";
    for (int i = 0; i < rows; ++i)
        text += "00 01 02 03 row\n";
    return text + "END:\n";
}

struct RecordSpec {
    std::string type = "1";
    std::vector<int> sizes;           // field sizes from field 0; the rest 0
    std::vector<std::string> expressions; // by field; the rest empty
    std::string closing = "9999X(C)"; // the last expression
    int extraExpressionLines = 0;     // negative: lines left out
};

inline std::string recordText(const RecordSpec& spec, int fieldCount)
{
    std::string text = "BEGIN:\n" + spec.type + "\n";
    // An 80-field table takes five lines of 16 sizes; any other field count gets one line of 16.
    int sizeLines = fieldCount == 80 ? 5 : 1;
    for (int line = 0; line < sizeLines; ++line) {
        for (int i = 0; i < 16; ++i) {
            std::size_t field = static_cast<std::size_t>(line * 16 + i);
            text += std::to_string(field < spec.sizes.size() ? spec.sizes[field] : 0) + (i < 15 ? " " : "\n");
        }
    }
    // There are fieldCount + 1 lines, EXP0 to EXPfieldCount, and the last holds closing: for 80
    // fields that is EXP80. An extraExpressionLines of -1 drops that closing line.
    int expressionLines = fieldCount + 1 + spec.extraExpressionLines;
    for (int i = 0; i < expressionLines; ++i) {
        std::size_t field = static_cast<std::size_t>(i);
        std::string expression = i == fieldCount ? spec.closing
                               : field < spec.expressions.size() ? spec.expressions[field]
                                                                 : "";
        text += "EXP" + std::to_string(i) + " \"" + expression + "\"\n";
    }
    return text + "END:\n";
}

inline std::string conversionTableText(const std::vector<RecordSpec>& records, int fieldCount)
{
    std::string text = "; sample table\nFLD_MAX: " + std::to_string(fieldCount) + "\n";
    for (const auto& record : records)
        text += recordText(record, fieldCount);
    RecordSpec end;
    // A record of type FFFF with an empty closing ends every table.
    end.type = "FFFF";
    end.closing = "";
    return text + recordText(end, fieldCount);
}

} // namespace transfer_worker::testing
