#pragma once
// The text file that command 40 sends, one frame a line. Lines end in LF or
// CR LF, the last one also without a line end; an empty line is passed
// over. A line that no frame carries as it stands (longer than a frame, a
// single character, or holding a byte the register's reader acts on) is
// refused: sent cut or as it is, it would reach the register changed, or be
// refused there until the run gave up on an answer.
#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>

namespace transfer_worker {

enum class TextLineRead {
    Line,        // a line to send
    End,         // no further line
    TooLong,     // longer than a frame carries; the rest of it is not read
    TooShort,    // a single character
    ControlByte, // holds a byte the register's reader acts on
    Unreadable,  // the file could not be read
};

class TextLineReader {
public:
    explicit TextLineReader(std::istream& in) : m_in(in) {}

    // The next line to send, without its line end.
    TextLineRead next(std::string& line);
    // The number of the line next() read last, from 1.
    std::size_t lineNumber() const { return m_lineNumber; }

private:
    std::istream& m_in;
    std::size_t m_lineNumber = 0;
};

// Tells on standard error why the line of file that reader read as read
// cannot be sent; returns result 4.
int refuseTextLine(const std::filesystem::path& file, const TextLineReader& reader, TextLineRead read);

// Reads file as command 40 sends it, sending nothing: 0 when every line can
// be sent, else 4 (a file that cannot be opened as a regular file, or
// refuseTextLine for its first line that cannot be sent).
int checkTextLines(const std::filesystem::path& file);

} // namespace transfer_worker
