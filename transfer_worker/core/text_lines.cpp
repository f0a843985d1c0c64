/*
 * Classifies the lines of a text file that is sent one frame per line, and checks a whole file
 * that way without sending it. TextLineReader::next reads up to a line feed, skips empty lines,
 * strips a CR before the line feed and returns the first refusal it meets. checkTextLines loops
 * over next() until End or a refusal, which refuseTextLine reports using reason().
 */
#include "transfer_worker/core/text_lines.h"

#include <algorithm>
#include <cstdio>

#include "platform/regular_file.h"
#include "transfer_worker/core/frame_data.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

std::string reason(TextLineRead read, std::size_t lineNumber)
{
    const std::string line = "line " + std::to_string(lineNumber);
    switch (read) {
    case TextLineRead::TooLong:
        return line + " is longer than the " + std::to_string(MaxFrameData) + " characters a frame carries";
    case TextLineRead::TooShort: return line + " has a single character; a frame carries two at least";
    case TextLineRead::ControlByte:
        return line + " holds a control character (STX, EOT, ENQ, ACK, CR or NAK) that would end its frame";
    case TextLineRead::Unreadable: return "it cannot be read";
    case TextLineRead::Line:
    case TextLineRead::End: break;
    }
    return {};
}

} // namespace

TextLineRead TextLineReader::next(std::string& line)
{
    for (;;) {
        line.clear();
        // The number is counted before reading, so skipped empty lines still advance it and
        // refusals name the file's own line.
        ++m_lineNumber;
        bool lineFeed = false;
        for (int c = m_in.get(); c != std::char_traits<char>::eof(); c = m_in.get()) {
            if (c == '\n') {
                lineFeed = true;
                break;
            }
            // One character more than a frame carries may still be a CR
            // before the line feed; past that the line is refused unread.
            if (line.size() > MaxFrameData)
                return TextLineRead::TooLong;
            line.push_back(static_cast<char>(c));
        }
        // Only a bad stream is a read error. End of file sets eof and fail, which end the line
        // normally.
        if (m_in.bad())
            return TextLineRead::Unreadable;
        // Nothing read and no line feed means the end; a last line without a line feed is still
        // returned.
        if (!lineFeed && line.empty())
            return TextLineRead::End;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // With the CR gone, a line still over MaxFrameData is refused: MaxFrameData + 1 characters
        // without a CR reach this check.
        if (line.size() > MaxFrameData)
            return TextLineRead::TooLong;
        if (line.size() < MinFrameData)
            return TextLineRead::TooShort;
        // A CR that did not end the line stays in it and is refused here.
        if (!std::all_of(line.begin(), line.end(), [](char c) { return carriedInFrame(static_cast<unsigned char>(c)); }))
            return TextLineRead::ControlByte;
        return TextLineRead::Line;
    }
}

int refuseTextLine(const std::filesystem::path& file, const TextLineReader& reader, TextLineRead read)
{
    std::fprintf(stderr, "QV_RS: %s: %s; the file is refused\n", file.c_str(), reason(read, reader.lineNumber()).c_str());
    return result::TextSideFile;
}

int checkTextLines(const std::filesystem::path& file)
{
    // The user's own file: a FIFO or a device there would hold the worker for
    // ever, so it is opened without blocking and taken only when regular.
    platform::RegularFileStream in(file);
    if (!in)
        return result::TextSideFile;
    TextLineReader reader(in);
    std::string line;
    for (;;) {
        const TextLineRead read = reader.next(line);
        if (read == TextLineRead::End)
            return result::Success;
        if (read != TextLineRead::Line)
            return refuseTextLine(file, reader, read);
    }
}

} // namespace transfer_worker
