#pragma once
// The walk of a parsed field expression over one input: groups repeat their
// bodies, fields convert between the two forms. Internal to the record
// converter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer_worker/core/field_expression.h"
#include "transfer_worker/core/record_converter.h"

namespace transfer_worker {

class FieldWalker {
public:
    FieldWalker(Direction direction, FieldExpression& expression, std::string_view input, std::string& output,
                std::uint16_t fileType, const WorkerSettings& settings, PassConversionState& passState);

    // Result 0, 12, or the buffer-write result when the output would grow
    // past its limit.
    int run();

private:
    struct Repetition {
        int group;
        long remaining; // or RepeatToEndOfInput
        std::size_t inputAtStart;
        std::size_t outputAtStart;
    };

    bool toRegister() const { return m_direction == Direction::ToRegister; }
    // Makes sure count characters lie buffered at the read position,
    // appending the next line (to-register) when they do not.
    bool ensure(std::size_t count);
    // Buffers the next input line; false at the end of the input.
    bool readLine();
    bool lineUsedUp() const { return m_position >= m_end; }
    bool inputUsedUp() const { return lineUsedUp() && m_end >= m_input.size(); }
    bool lastLineEmpty() const;

    int convertField(ExpressionNode& node);
    int convertNumeric(std::size_t size);
    int convertSigned(std::size_t size);
    int convertText(std::size_t size);
    int convertFiller(std::size_t size);
    int convertRecordEnd();
    int convertBitsPart(const ExpressionNode& node);
    void trackRecordCount(ExpressionNode& node, bool before);
    int endOfBody(bool& finished, int& current);

    Direction m_direction;
    FieldExpression& m_expression;
    std::string m_normalized; // to-register input with CR LF turned into LF
    std::string_view m_input;
    std::string& m_output;
    std::size_t m_outputLimit;
    std::uint16_t m_fileType;
    WorkerSettings m_settings;
    PassConversionState& m_passState;
    std::size_t m_position = 0; // read position
    std::size_t m_end = 0;      // end of what is buffered
    std::size_t m_lineStart = 0;
    unsigned m_bits = 0;        // the register byte a B group builds
    bool m_awaitingFirstField = false;
    long m_idleFields = 0;      // fields in a row that read no input
    std::vector<Repetition> m_stack;
};

} // namespace transfer_worker
