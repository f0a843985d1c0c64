/*
 * Turns a field-expression string into a flat node list. A recursive-descent parser reads the text
 * left to right and appends each node to FieldExpression::nodes. It links siblings through next,
 * links a group to its body through firstChild, and counts group depth in level. Every character
 * is consumed once, and one that starts no item is dropped without a report, so the result is
 * whatever structure the readable parts make. The input is taken as already upper-cased and
 * checked for characters and balance.
 */
#include "transfer_worker/core/field_expression.h"

#include <algorithm>

namespace transfer_worker {
namespace {

// Field sizes beyond this cannot fit any input line; saturating keeps the
// arithmetic on them safe.
constexpr long MaxFieldSize = 1L << 20;

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // A Parser serves one parse only, because the expression is moved out of it here.
    FieldExpression parse()
    {
        m_expression.first = parseSequence(0);
        return std::move(m_expression);
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }
    static bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads a run of decimal digits and clamps at limit after each one, so value never passes
    // limit and value * 10 cannot overflow. "7" gives 7. "9999999" with limit 1048576 reaches the
    // limit at its seventh digit and stays there. No digits give 0, so a bare "N" has size 0.
    long readNumber(long limit)
    {
        long value = 0;
        while (isAsciiDigit(peek()))
            value = std::min(value * 10 + (m_text[m_position++] - '0'), limit);
        return value;
    }

    // Returns the new node's index. Nodes are kept by index, not by pointer, because later
    // push_backs may move the vector's storage.
    int addNode(ExpressionNode node)
    {
        m_expression.nodes.push_back(std::move(node));
        return static_cast<int>(m_expression.nodes.size()) - 1;
    }

    // Items joined by "+" up to a ")" (consumed) or the end.
    int parseSequence(int level)
    {
        // Each new item is hung on the previous item's next, so siblings keep the order of the
        // text; first stays NoNode for an empty body.
        int first = NoNode;
        int last = NoNode;
        while (!atEnd()) {
            char c = peek();
            // The ")" is consumed here, so the caller resumes after the body it closes.
            if (c == ')') {
                ++m_position;
                break;
            }
            int item = parseItem(level);
            // A skipped character gives NoNode and leaves the chain as it was.
            if (item == NoNode)
                continue;
            if (last == NoNode)
                first = item;
            else
                m_expression.nodes[static_cast<std::size_t>(last)].next = item;
            last = item;
        }
        return first;
    }

    // One item, or NoNode after skipping a character that starts none.
    int parseItem(int level)
    {
        // The character is consumed before the switch, so every path advances and the loop in
        // parseSequence always ends.
        char c = m_text[m_position++];
        ExpressionNode node;
        node.level = level;
        switch (c) {
        case 'N': node.kind = NodeKind::Numeric; break;
        case 'S': node.kind = NodeKind::Signed; break;
        case 'T': node.kind = NodeKind::Text; break;
        case 'D': node.kind = NodeKind::Filler; break;
        case 'C': node.kind = NodeKind::RecordEnd; break;
        case 'B': return parseBits(level);
        case '(': return parseGroup(level, 1);
        default:
            if (isAsciiDigit(c)) {
                // The digit is put back so that the count is read whole.
                --m_position;
                return parseCountedGroup(level);
            }
            return NoNode; // "+" and characters out of place
        }
        // The digits after a field letter are its size: "T12" gives a Text node of value 12.
        node.value = readNumber(MaxFieldSize);
        return addNode(std::move(node));
    }

    int parseCountedGroup(int level)
    {
        // The count is read up to 65536 so that anything above MaxGroupCount can still be told
        // apart after clamping. Both 9999 and larger counts become RepeatToEndOfInput, so
        // "9999(C)" repeats until the input runs out.
        long count = readNumber(MaxGroupCount + 1);
        if (count == 9999 || count > MaxGroupCount)
            count = RepeatToEndOfInput;
        // Exactly one character stands between the count and the body.
        if (!atEnd() && peek() != '(') {
            // In "3X(N2)" the X is that one character and switches on xMode; "3*(N2)" skips its
            // "*" the same way.
            if (peek() == 'X')
                m_expression.xMode = true;
            ++m_position;
        }
        // Without a "(" here, the count and the separator are dropped and nothing is built. At the
        // end, peek() gives '\0', which fails the same way.
        if (peek() != '(')
            return NoNode;
        ++m_position;
        return parseGroup(level, count);
    }

    // The body after its "(".
    int parseGroup(int level, long count)
    {
        ExpressionNode group;
        group.kind = NodeKind::Group;
        group.level = level;
        group.value = count;
        // The group is added before its body, so its index is lower than those of its children.
        int index = addNode(std::move(group));
        int body = parseSequence(level + 1);
        // The node is found again by index, because parseSequence may have reallocated nodes while
        // it added the body.
        m_expression.nodes[static_cast<std::size_t>(index)].firstChild = body;
        return index;
    }

    // "B(d,d,...)": a group of count 1 whose children are the parts.
    int parseBits(int level)
    {
        // A "B" with no "(" after it is dropped.
        if (peek() != '(')
            return NoNode;
        ++m_position;
        ExpressionNode group;
        group.kind = NodeKind::Group;
        group.level = level;
        group.value = 1;
        int index = addNode(std::move(group));
        int last = NoNode;
        while (!atEnd()) {
            ExpressionNode part;
            part.kind = NodeKind::BitsPart;
            part.level = level + 1;
            // Each digit becomes one position, with 8 folding to 0 through the modulo. Digits past
            // the eighth are read but not kept. "B(123,8)" gives two parts, holding 1, 2, 3 and 0,
            // stored as small numbers, not as digit characters.
            while (isAsciiDigit(peek())) {
                int digit = m_text[m_position++] - '0';
                // 8 names bit 0 (a leading 0 was written as 8 to survive as a number).
                if (part.positions.size() < 8)
                    part.positions.push_back(static_cast<char>(digit % 8));
            }
            // A part is added even when it has no digits, so "B(,5)" has an empty first part.
            int partIndex = addNode(std::move(part));
            if (last == NoNode)
                m_expression.nodes[static_cast<std::size_t>(index)].firstChild = partIndex;
            else
                m_expression.nodes[static_cast<std::size_t>(last)].next = partIndex;
            last = partIndex;
            if (peek() == ',') {
                ++m_position;
                continue;
            }
            if (peek() == ')')
                ++m_position;
            // Any other character ends the list without being consumed, and parseSequence then
            // skips it.
            break;
        }
        // With no parts at all, as for "B(" at the end of the text, the group has no children.
        if (last != NoNode)
            m_expression.nodes[static_cast<std::size_t>(last)].kind = NodeKind::BitsLast;
        return index;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    FieldExpression m_expression;
};

} // namespace

FieldExpression parseFieldExpression(std::string_view expression) { return Parser(expression).parse(); }

} // namespace transfer_worker
