#pragma once
// The walk of a parsed field expression over one input: groups repeat their
// bodies, fields convert between the two forms. Input and output pass
// through in blocks, so a file of any size needs memory for a block and the
// longest line only. Internal to the record converter.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer_worker/core/field_expression.h"
#include "transfer_worker/core/record_converter.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {

// Where the walker reads its input, a block at a time.
class ConverterInput {
public:
    virtual ~ConverterInput() = default;
    // Appends the next block of input to buffer; false at the end of the
    // input or when it cannot be read (failed() tells which).
    virtual bool readBlock(std::string& buffer) = 0;
    virtual bool failed() const { return false; }
};

// Where the walker writes its output; false when it cannot take it.
class ConverterOutput {
public:
    virtual ~ConverterOutput() = default;
    virtual bool write(std::string_view text) = 0;
};

// The whole input in one block.
class WholeInput final : public ConverterInput {
public:
    explicit WholeInput(std::string_view text) : m_text(text) {}
    bool readBlock(std::string& buffer) override;

private:
    std::string_view m_text;
    bool m_given = false;
};

class FieldWalker {
public:
    // output collects what is converted; with a sink it is written out a
    // block at a time (its last character stays, for a record end to drop
    // a last ","), and the caller writes out what is left after run().
    FieldWalker(Direction direction, FieldExpression& expression, ConverterInput& input, std::string& output,
                ConverterOutput* sink, std::uint16_t fileType, const WorkerSettings& settings,
                PassConversionState& passState);

    // Result 0, 12, or the buffer-write result when the output would grow
    // past its limit or the sink refuses it.
    int run();

private:
    struct Repetition {
        int group;
        long remaining; // or RepeatToEndOfInput
        std::size_t inputAtStart;  // characters consumed since the start
        std::size_t outputAtStart; // characters written since the start
    };

    bool toRegister() const { return m_direction == Direction::ToRegister; }
    int writeFailure() const { return toRegister() ? result::TextSideFile : result::RegisterSideFile; }
    // Appends the next block of input to the buffer (to-register: with
    // CR LF turned into LF and a line end after an unterminated last line);
    // false at the end of the input.
    bool fill();
    // To-register: the next block of text, line ends made LF.
    void appendTextBlock();
    // Drops consumed input from the buffer's start.
    void compact();
    // Makes sure count characters lie buffered at the read position: in the
    // to-text direction by appending the next block; in the to-register
    // direction they must lie on the current line, or, at the start of a
    // record whose line holds nothing more, on the next line that holds
    // something. A field never runs on into the next line.
    bool ensure(std::size_t count);
    // Buffers the next input line; false at the end of the input.
    bool readLine();
    // Whether the current line holds nothing more to convert: to-register,
    // the rest of it is blank.
    bool lineUsedUp() const;
    bool inputUsedUp();
    bool readRecordLine();
    // The next line that holds something, after the rest of this one.
    bool nextRecordLine();
    bool blank(std::size_t from, std::size_t to) const;
    // Whether the count buffered characters from at are hexadecimal digits.
    bool hexadecimal(std::size_t at, std::size_t count) const;
    // Whether count characters at the read position are the placeholder
    // that stands for a damaged call record: "0" and a nibble ("0" to "?")
    // for each character of its text, taken through as they are.
    bool placeholderCall(std::size_t count) const;
    // Appends count characters from at, hexadecimal letters in upper case.
    void copyDigits(std::size_t at, std::size_t count);
    // The failure of a field whose characters are not what its kind holds:
    // to-register the text holds no record there; to-text the register form
    // is damaged.
    int badCharacters() const { return toRegister() ? result::InputTooShort : result::RegisterSideFile; }
    std::size_t consumed() const { return m_base + m_position; }
    std::size_t written() const { return m_flushed + m_output.size(); }
    // Hands full blocks of the output to the sink.
    bool flushOutput();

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
    ConverterInput& m_source;
    std::string m_input;         // buffered input; m_input[0] is input character m_base
    std::size_t m_base = 0;
    std::string m_block;         // the block being read (to-register)
    bool m_inputEnded = false;
    bool m_heldReturn = false;   // a CR at a block's end, waiting to see whether LF follows
    char m_lastInput = '\n';     // the last character buffered (to-register)
    bool m_keepWholeInput;       // file type 160 reads back at record offsets
    std::string& m_output;
    ConverterOutput* m_sink;
    std::size_t m_flushed = 0;   // characters handed to the sink
    std::uint16_t m_fileType;
    WorkerSettings m_settings;
    PassConversionState& m_passState;
    std::size_t m_position = 0; // read position
    std::size_t m_end = 0;      // end of what is buffered
    std::size_t m_lineStart = 0;
    unsigned m_bits = 0;        // the register byte a B group builds
    bool m_awaitingFirstField = false;
    bool m_atRecordStart = true; // to-register: no field of a record read yet
    long m_idleFields = 0;      // fields in a row that read no input
    std::vector<Repetition> m_stack;
};

} // namespace transfer_worker
