#pragma once
// Field expressions of the conversion records, parsed into a node list.
//
// A field is a letter and a size: N n (numeric), S n (signed), T n (text),
// D n (filler), C (record end). B(d,d,...) is one register byte split into
// PC digits, each d naming bit positions (first = the digit's high bit; 8
// and a leading 0 name bit 0). A group is a count, one more character and a
// parenthesised body, repeated count times; 9999 or a count above 65535
// repeats it to the end of the input. An "X" after the count puts the
// expression in X mode. Items are joined by
// "+"; a character out of place is skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace transfer_worker {

enum class NodeKind : std::uint8_t {
    Group = 0,
    Numeric = 1,
    Signed = 2,
    BitsLast = 3,
    BitsPart = 30,
    Text = 4,
    Filler = 5,
    RecordEnd = 6,
};

inline constexpr int NoNode = -1;
inline constexpr long MaxGroupCount = 65535;
// The count of a group that repeats to the end of its input: a register file
// can hold any number of records, so no fixed count may cut it short.
inline constexpr long RepeatToEndOfInput = -1;
// The longest joined expression.
inline constexpr std::size_t MaxExpressionLength = 1999;

struct ExpressionNode {
    NodeKind kind = NodeKind::Numeric;
    int level = 0;
    long value = 0;        // size of a field, count of a group (or RepeatToEndOfInput)
    std::string positions; // bit positions of a B part (0..7), first = highest PC bit
    int firstChild = NoNode;
    int next = NoNode;
};

struct FieldExpression {
    std::vector<ExpressionNode> nodes;
    int first = NoNode;
    bool xMode = false;
};

// Parses an upper-cased, checked expression.
FieldExpression parseFieldExpression(std::string_view expression);

} // namespace transfer_worker
