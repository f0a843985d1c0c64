#include "transfer_worker/core/field_conversion.h"

#include <algorithm>

#include "transfer_worker/core/character_tables.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

// An expression can repeat fields that write without reading (fillers,
// record ends) up to 65535 times per nesting level, or to the end of an input
// they never consume; the output stops far above anything real data
// produces.
constexpr std::size_t BaseOutputLimit = 16u * 1024 * 1024;
constexpr std::size_t OutputPerInputByte = 64;
// Fields that read nothing (fillers, record ends, empty fields) in a row;
// a real record has a handful, a runaway nesting of groups millions.
constexpr long MaxIdleFields = 65536;
// Input and output pass through the walker in blocks of this size.
constexpr std::size_t BlockSize = 64 * 1024;

// Records of file type 160 are 60 characters; their characters 57 to 60 hold
// a count, low byte first.
constexpr std::uint16_t CountedRecordType = 160;
constexpr std::size_t CountedRecordLength = 60;
constexpr std::size_t CountOffset = 56;

// A hexadecimal digit's value; a character that is none reads as 0.
unsigned digitOrZero(char c)
{
    int value = hexDigitValue(c);
    return value < 0 ? 0u : static_cast<unsigned>(value);
}

unsigned hexByte(std::string_view text, std::size_t at)
{
    return digitOrZero(text[at]) << 4 | digitOrZero(text[at + 1]);
}

} // namespace

bool WholeInput::readBlock(std::string& buffer)
{
    if (m_given || m_text.empty())
        return false;
    m_given = true;
    buffer.append(m_text);
    return true;
}

FieldWalker::FieldWalker(Direction direction, FieldExpression& expression, ConverterInput& input,
                         std::string& output, ConverterOutput* sink, std::uint16_t fileType,
                         const WorkerSettings& settings, PassConversionState& passState)
    : m_direction(direction), m_expression(expression), m_source(input),
      m_keepWholeInput(fileType == CountedRecordType && direction == Direction::ToText), m_output(output),
      m_sink(sink), m_fileType(fileType), m_settings(settings), m_passState(passState)
{
    // Each input is counted from its own first record. Carried over from the
    // pass's previous file, the index read the counts at the wrong records,
    // and a run cut short by the end of that file went on into the next:
    // records of digits came out as text, NUL characters and all.
    if (m_keepWholeInput)
        m_passState = PassConversionState{};
}

bool FieldWalker::fill()
{
    if (m_inputEnded)
        return false;
    const std::size_t before = m_input.size();
    if (!toRegister()) {
        while (m_input.size() == before && !m_inputEnded)
            m_inputEnded = !m_source.readBlock(m_input);
        return m_input.size() > before;
    }
    // A block of a lone CR adds nothing until the next one is seen: blocks
    // are read until something is added or the input ends.
    while (m_input.size() == before && !m_inputEnded)
        appendTextBlock();
    return m_input.size() > before;
}

void FieldWalker::appendTextBlock()
{
    const std::size_t before = m_input.size();
    std::string& block = m_block;
    block.clear();
    while (block.empty() && !m_inputEnded)
        m_inputEnded = !m_source.readBlock(block);
    // Text lines may end in CR LF; the last line needs no line end. A CR at
    // a block's end waits for the next block to see what follows it.
    if (m_heldReturn && (m_inputEnded || !block.empty())) {
        if (block.empty() || block.front() != '\n')
            m_input.push_back('\r');
        m_heldReturn = false;
    }
    if (!m_inputEnded && !block.empty() && block.back() == '\r') {
        block.pop_back();
        m_heldReturn = true;
    }
    for (std::size_t from = 0; from < block.size();) {
        const auto cr = block.find('\r', from);
        if (cr == std::string::npos) {
            m_input.append(block, from);
            break;
        }
        m_input.append(block, from, cr - from);
        if (cr + 1 == block.size() || block[cr + 1] != '\n')
            m_input.push_back('\r');
        from = cr + 1;
    }
    if (m_input.size() > before)
        m_lastInput = m_input.back();
    if (m_inputEnded && m_lastInput != '\n') {
        m_input.push_back('\n');
        m_lastInput = '\n';
    }
}

void FieldWalker::compact()
{
    if (m_keepWholeInput)
        return;
    const std::size_t keepFrom = toRegister() ? std::min(m_position, m_lineStart) : m_position;
    // Only once the consumed part outweighs the rest, so that moving the
    // rest costs no more than reading it did.
    if (keepFrom < BlockSize || keepFrom < m_input.size() - keepFrom)
        return;
    m_input.erase(0, keepFrom);
    m_base += keepFrom;
    m_position -= keepFrom;
    m_end -= keepFrom;
    m_lineStart -= std::min(m_lineStart, keepFrom);
}

bool FieldWalker::readLine()
{
    compact();
    std::size_t searchFrom = m_end;
    while (true) {
        auto lineEnd = m_input.find('\n', searchFrom);
        if (lineEnd != std::string::npos) {
            m_lineStart = m_end;
            m_end = lineEnd + 1;
            return true;
        }
        searchFrom = m_input.size();
        if (!fill())
            break;
    }
    if (m_end >= m_input.size())
        return false;
    m_lineStart = m_end;
    m_end = m_input.size();
    return true;
}

// A line that is empty or blank holds no record: it is passed over, so that
// the records after it are still converted rather than dropped without a
// word, and never read as the start of the record after it.
bool FieldWalker::readRecordLine()
{
    while (readLine()) {
        if (!blank(m_lineStart, m_end))
            return true;
        m_position = m_end;
    }
    return false;
}

bool FieldWalker::nextRecordLine()
{
    m_position = m_end;
    return readRecordLine();
}

bool FieldWalker::blank(std::size_t from, std::size_t to) const
{
    return std::all_of(m_input.begin() + static_cast<std::ptrdiff_t>(from),
                       m_input.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

bool FieldWalker::lineUsedUp() const
{
    return toRegister() ? blank(m_position, m_end) : m_position >= m_end;
}

bool FieldWalker::hexadecimal(std::size_t at, std::size_t count) const
{
    return std::all_of(m_input.begin() + static_cast<std::ptrdiff_t>(at),
                       m_input.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return hexDigitValue(c) >= 0; });
}

bool FieldWalker::placeholderCall(std::size_t count) const
{
    return m_fileType == CallRecordFileType && !toRegister() &&
           std::all_of(m_input.begin() + static_cast<std::ptrdiff_t>(m_position),
                       m_input.begin() + static_cast<std::ptrdiff_t>(m_position + count),
                       [](char c) { return c >= '0' && c <= '?'; });
}

void FieldWalker::copyDigits(std::size_t at, std::size_t count)
{
    for (std::size_t i = at; i < at + count; ++i) {
        const int value = hexDigitValue(m_input[i]);
        m_output.push_back(value < 0 ? m_input[i] : HexDigits[value]);
    }
}

bool FieldWalker::inputUsedUp()
{
    if (!lineUsedUp() || m_end < m_input.size())
        return false;
    if (toRegister())
        return m_inputEnded || !fill();
    compact();
    if (fill())
        m_end = m_input.size();
    return lineUsedUp();
}

bool FieldWalker::ensure(std::size_t count)
{
    if (m_end - m_position >= count)
        return true;
    // A record is read from the text line by line: a line too short for its
    // field is no record, and taking the next line's characters into the
    // field would send the line end, the commas and the next record's start
    // to the register as if they were its data.
    if (toRegister())
        return m_atRecordStart && lineUsedUp() && nextRecordLine() && m_end - m_position >= count;
    compact();
    while (m_end - m_position < count && fill())
        m_end = m_input.size();
    return m_end - m_position >= count;
}

bool FieldWalker::flushOutput()
{
    // The last character stays: a record end may still drop a last ",".
    if (m_sink == nullptr || m_output.size() < BlockSize)
        return true;
    const std::size_t count = m_output.size() - 1;
    if (!m_sink->write(std::string_view(m_output).substr(0, count)))
        return false;
    m_output.erase(0, count);
    m_flushed += count;
    return true;
}

int FieldWalker::run()
{
    if (toRegister()) {
        if (!readRecordLine())
            return m_source.failed() ? result::TextSideFile : result::Success;
    } else {
        while (m_keepWholeInput ? fill() : m_input.empty() && fill()) {
        }
        if (m_input.empty())
            return m_source.failed() ? result::RegisterSideFile : result::Success;
        m_end = m_input.size();
    }
    int current = m_expression.first;
    while (true) {
        if (m_source.failed())
            return toRegister() ? result::TextSideFile : result::RegisterSideFile;
        const std::size_t outputLimit = BaseOutputLimit + OutputPerInputByte * (m_base + m_input.size());
        if (written() > outputLimit || m_idleFields > MaxIdleFields || !flushOutput())
            return writeFailure();
        if (current == NoNode) {
            // Text the expression did not take holds records that would
            // otherwise be dropped behind a result of 0.
            if (m_stack.empty())
                return toRegister() && (!lineUsedUp() || nextRecordLine()) ? result::InputTooShort
                                                                           : result::Success;
            bool finished = false;
            int ended = endOfBody(finished, current);
            if (finished)
                return ended;
            continue;
        }
        ExpressionNode& node = m_expression.nodes[static_cast<std::size_t>(current)];
        if (node.kind == NodeKind::Group) {
            long count = node.value == RepeatToEndOfInput ? RepeatToEndOfInput : std::max(node.value, 1L);
            m_stack.push_back({current, count, consumed(), written()});
            current = node.firstChild;
            continue;
        }
        std::size_t before = consumed();
        int converted = convertField(node);
        m_idleFields = consumed() == before ? m_idleFields + 1 : 0;
        if (converted != result::Success) {
            // X mode: input too short to start another record ends the
            // records; characters that a field cannot hold are an error.
            if (!(converted == result::InputTooShort && m_expression.xMode && m_awaitingFirstField &&
                  !m_stack.empty()))
                return m_source.failed() ? (toRegister() ? result::TextSideFile : result::RegisterSideFile)
                                         : converted;
            int outermost = m_stack.front().group;
            m_stack.clear();
            m_awaitingFirstField = false;
            current = m_expression.nodes[static_cast<std::size_t>(outermost)].next;
            continue;
        }
        m_awaitingFirstField = false;
        if (node.kind == NodeKind::RecordEnd)
            m_atRecordStart = true;
        else if (consumed() != before)
            m_atRecordStart = false;
        current = node.next;
    }
}

int FieldWalker::endOfBody(bool& finished, int& current)
{
    Repetition& top = m_stack.back();
    bool outermost = m_stack.size() == 1;
    bool readNewLine = false;
    if (outermost && toRegister() && lineUsedUp()) {
        if (!nextRecordLine()) {
            finished = true;
            return result::Success;
        }
        readNewLine = true;
    }
    if (outermost)
        m_atRecordStart = true;
    if (outermost && m_expression.xMode)
        m_awaitingFirstField = true;
    // A repetition that neither read nor wrote anything would do the same
    // again: the remaining ones are skipped.
    bool progress = readNewLine || consumed() != top.inputAtStart || written() != top.outputAtStart;
    const ExpressionNode& group = m_expression.nodes[static_cast<std::size_t>(top.group)];
    bool again = top.remaining == RepeatToEndOfInput ? !inputUsedUp() : --top.remaining > 0;
    if (again && progress) {
        top.inputAtStart = consumed();
        top.outputAtStart = written();
        current = group.firstChild;
        return result::Success;
    }
    current = group.next;
    m_stack.pop_back();
    if (m_stack.empty())
        m_awaitingFirstField = false;
    return result::Success;
}

int FieldWalker::convertField(ExpressionNode& node)
{
    bool counted = m_fileType == CountedRecordType && !toRegister() &&
                   (node.kind == NodeKind::Numeric || node.kind == NodeKind::Text);
    if (counted)
        trackRecordCount(node, true);
    auto size = static_cast<std::size_t>(node.value);
    int converted = result::Success;
    switch (node.kind) {
    case NodeKind::Numeric: converted = convertNumeric(size); break;
    case NodeKind::Signed: converted = convertSigned(size); break;
    case NodeKind::Text: converted = convertText(size); break;
    case NodeKind::Filler: converted = convertFiller(size); break;
    case NodeKind::RecordEnd: converted = convertRecordEnd(); break;
    case NodeKind::BitsPart:
    case NodeKind::BitsLast: converted = convertBitsPart(node); break;
    case NodeKind::Group: break;
    }
    if (counted && converted == result::Success)
        trackRecordCount(node, false);
    return converted;
}

// File type 160: a counted run of records whose fields switch between
// numeric and text, driven by the count in the records themselves.
void FieldWalker::trackRecordCount(ExpressionNode& node, bool before)
{
    PassConversionState& state = m_passState;
    if (before) {
        if (state.state == 0) {
            if (node.kind == NodeKind::Text)
                node.kind = NodeKind::Numeric;
            std::size_t at = static_cast<std::size_t>(state.recordIndex) * CountedRecordLength + CountOffset;
            state.count = at + 4 <= m_input.size() ? static_cast<int>(hexByte(m_input, at) | hexByte(m_input, at + 2) << 8)
                                                   : 0;
        } else if (state.state == 1) {
            if (node.kind == NodeKind::Numeric)
                node.kind = NodeKind::Text;
            state.state = 2;
        }
        return;
    }
    if (state.state == 0 || state.state == 2) {
        // Bounded: the index only has to address records of a real input.
        if (state.recordIndex < 0x3FFFFFFF)
            ++state.recordIndex;
        --state.count;
        if (state.count <= 0)
            state.state = 0;
        else if (state.state == 0)
            state.state = 1;
    }
}

int FieldWalker::convertNumeric(std::size_t size)
{
    if (!ensure(toRegister() ? 2 * size + 1 : 2 * size))
        return result::InputTooShort;
    // The register takes hexadecimal digits only; anything else would be
    // sent, or written into the text, as if it were a number.
    if (!(hexadecimal(m_position, 2 * size) || placeholderCall(2 * size)))
        return badCharacters();
    copyDigits(m_position, 2 * size);
    m_position += 2 * size;
    if (toRegister())
        ++m_position; // the separator
    else
        m_output.push_back(',');
    return result::Success;
}

int FieldWalker::convertSigned(std::size_t size)
{
    if (!ensure(toRegister() ? 2 * size + 1 : 2 * size))
        return result::InputTooShort;
    if (size == 0) {
        if (toRegister())
            ++m_position;
        else
            m_output.push_back(',');
        return result::Success;
    }
    // The digits follow the sign in the text; in the register form the sign
    // is a digit too, the last one.
    const bool digits = toRegister() ? hexadecimal(m_position + 1, 2 * size - 1) : hexadecimal(m_position, 2 * size);
    if (!digits)
        return badCharacters();
    if (toRegister()) {
        char sign = m_input[m_position];
        copyDigits(m_position + 1, 2 * size - 1);
        m_output.push_back(sign == '+' ? '0' : 'D');
        m_position += 2 * size + 1;
    } else {
        char sign = m_input[m_position + 2 * size - 1];
        m_output.push_back(sign == '0' || sign == 'A' ? '+' : '-');
        copyDigits(m_position, 2 * size - 1);
        m_output.push_back(',');
        m_position += 2 * size;
    }
    return result::Success;
}

int FieldWalker::convertText(std::size_t size)
{
    bool asHex = m_settings.textConv == 1;
    if (toRegister()) {
        // Opening quote, the characters, closing quote, separator.
        std::size_t characters = asHex ? 2 * size : size;
        if (!ensure(characters + 3))
            return result::InputTooShort;
        auto text = std::string_view(m_input).substr(m_position + 1, characters);
        if (asHex) {
            if (!hexadecimal(m_position + 1, characters))
                return badCharacters();
            copyDigits(m_position + 1, characters);
        } else {
            for (char c : text)
                appendHex(m_output, ToRegisterTable[static_cast<unsigned char>(c)]);
        }
        m_position += characters + 3;
        return result::Success;
    }
    if (!ensure(2 * size))
        return result::InputTooShort;
    // A character that is no hexadecimal digit would become a NUL in the
    // text: such register data is refused, not turned into something else.
    if (!hexadecimal(m_position, 2 * size))
        return badCharacters();
    m_output.push_back('"');
    if (asHex) {
        copyDigits(m_position, 2 * size);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            m_output.push_back(static_cast<char>(ToTextTable[hexByte(m_input, m_position + 2 * i)]));
    }
    m_output += "\",";
    m_position += 2 * size;
    return result::Success;
}

int FieldWalker::convertFiller(std::size_t size)
{
    if (toRegister())
        m_output.append(2 * size, '0');
    else {
        (void)ensure(2 * size); // a filler at the input's end skips what is left
        m_position += std::min(2 * size, m_end - m_position);
    }
    return result::Success;
}

int FieldWalker::convertRecordEnd()
{
    if (toRegister())
        return result::Success;
    if (!m_output.empty() && m_output.back() == ',')
        m_output.pop_back();
    // Text files of this system end their lines with CR LF, as command 50
    // writes them; the readers take both.
    m_output += "\r\n";
    return result::Success;
}

int FieldWalker::convertBitsPart(const ExpressionNode& node)
{
    if (!ensure(2))
        return result::InputTooShort;
    const std::string& positions = node.positions;
    bool last = node.kind == NodeKind::BitsLast;
    if (toRegister()) {
        // The PC digit's bit j (j = 0 for the last listed position) sets the listed register bit.
        auto digit = static_cast<unsigned char>(m_input[m_position] - '0');
        // A digit with more bits than the part lists would lose them.
        if (m_input[m_position] < '0' || (positions.size() < 8 && digit >> positions.size() != 0))
            return badCharacters();
        for (std::size_t j = 0; j < positions.size(); ++j)
            if (digit >> j & 1u)
                m_bits |= 1u << positions[positions.size() - 1 - j];
        m_position += 2;
        if (last) {
            appendHex(m_output, static_cast<std::uint8_t>(m_bits));
            m_bits = 0;
        }
        return result::Success;
    }
    if (!hexadecimal(m_position, 2))
        return badCharacters();
    unsigned byte = hexByte(m_input, m_position);
    unsigned value = 0;
    for (char position : positions)
        value = value << 1 | (byte >> position & 1u);
    m_output.push_back(static_cast<char>('0' + value));
    m_output.push_back(',');
    if (last)
        m_position += 2;
    return result::Success;
}

} // namespace transfer_worker
