/*
 * Tests TextLineReader and checkTextLines. readAll collects each result of next() with its line
 * number, up to End or the first refusal, so a case can compare the whole sequence. The refusals
 * cover frame length, single characters and control bytes. An endless stream and a sparse 20 GiB
 * file show that a long line is refused after a bounded read.
 */
#include "transfer_worker/core/text_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <vector>

#include "testing/temp_folder.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

struct Read {
    TextLineRead read;
    std::string line;
    std::size_t number;
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& read)
{
    return out << static_cast<int>(read.read) << " '" << read.line << "' line " << read.number;
}

// What the reader gives, up to its end or its first refusal.
std::vector<Read> readAll(std::istream& in)
{
    TextLineReader reader(in);
    std::vector<Read> reads;
    std::string line;
    for (;;) {
        const TextLineRead read = reader.next(line);
        if (read == TextLineRead::End)
            return reads;
        // The line is kept only for Line results, so a refusal compares with an empty one.
        reads.push_back({read, read == TextLineRead::Line ? line : std::string(), reader.lineNumber()});
        if (read != TextLineRead::Line)
            return reads;
    }
}

std::vector<Read> readAll(const std::string& text)
{
    std::istringstream in(text);
    return readAll(in);
}

TEST(TextLines, EveryLineIsSentTheLastOneWithoutALineEndToo)
{
    using R = TextLineRead;
    EXPECT_EQ(readAll("AB\nCD\r\nLAST"),
              (std::vector<Read>{{R::Line, "AB", 1}, {R::Line, "CD", 2}, {R::Line, "LAST", 3}}));
    // Empty lines are passed over, blanks are text.
    EXPECT_EQ(readAll("\r\n\nAB\n\n  \r\nCD\r\n\r\n"),
              (std::vector<Read>{{R::Line, "AB", 3}, {R::Line, "  ", 5}, {R::Line, "CD", 6}}));
    // A 1000-character line is accepted whether or not it ends in CR LF, while the 1001-character
    // case below is refused.
    const std::string longest(1000, 'X');
    EXPECT_EQ(readAll(longest + "\r\n" + longest), (std::vector<Read>{{R::Line, longest, 1}, {R::Line, longest, 2}}));
    EXPECT_TRUE(readAll("").empty());
}

TEST(TextLines, ALineNoFrameCarriesIsRefused)
{
    using R = TextLineRead;
    const struct {
        const char* name;
        std::string text;
        Read refused;
    } cases[] = {
        {"a line longer than a frame", "AB\n" + std::string(1001, 'X') + "\r\nCD\n", {R::TooLong, "", 2}},
        {"a last line longer than a frame", "AB\n" + std::string(2000, 'X'), {R::TooLong, "", 2}},
        {"a single character", "AB\nC\r\nDE\n", {R::TooShort, "", 2}},
        {"a single character last", "AB\nC", {R::TooShort, "", 2}},
        {"a CR inside a line", "AB\r\nC\rD\r\n", {R::ControlByte, "", 2}},
        {"a CR line end without its line feed, then text", "AB\rCD", {R::ControlByte, "", 1}},
        {"STX", "A\x02" "B\n", {R::ControlByte, "", 1}},
        {"EOT", "A\x04" "B\n", {R::ControlByte, "", 1}},
        {"ENQ", "A\x05" "B\n", {R::ControlByte, "", 1}},
        {"ACK", "A\x06" "B\n", {R::ControlByte, "", 1}},
        {"NAK", "A\x15" "B\n", {R::ControlByte, "", 1}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto reads = readAll(test.text);
        ASSERT_FALSE(reads.empty());
        // Only the last read is checked: the refusal and its line number.
        EXPECT_EQ(reads.back(), test.refused);
    }
}

// A stream of one character without end.
class Endless final : public std::streambuf {
protected:
    // Each refill hands out 4096 more X characters and counts itself, so the stream never ends and
    // m_chunks says how much was read.
    int_type underflow() override
    {
        m_chunk.assign(4096, 'X');
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        ++m_chunks;
        return traits_type::to_int_type('X');
    }

public:
    std::string m_chunk;
    int m_chunks = 0;
};

TEST(TextLines, ALineTooLongIsRefusedAsSoonAsItIsSeen)
{
    Endless endless;
    std::istream in(&endless);
    const auto reads = readAll(in);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].read, TextLineRead::TooLong);
    // Only one chunk is read: the line is refused once it passes the frame limit, well inside the
    // first 4096 characters.
    EXPECT_EQ(endless.m_chunks, 1);
}

TEST(TextLines, AFileIsCheckedWholeAndTheRefusalTold)
{
    ecr_testing::TempFolder folder;
    EXPECT_EQ(checkTextLines(folder.write("GOOD.DAT", "AB\n\nCD\r\nEF")), result::Success);
    EXPECT_EQ(checkTextLines(folder / "MISSING.DAT"), result::TextSideFile);

    const auto bad = folder.write("BAD.DAT", "AB\nCD\nE\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(checkTextLines(bad), result::TextSideFile);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(bad.string() + ": line 3"), std::string::npos) << told;

    // A huge sparse file of one line is refused at its first frame's worth.
    const auto huge = folder.write("HUGE.DAT", "");
    std::filesystem::resize_file(huge, 20ull << 30);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(checkTextLines(huge), result::TextSideFile);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 1 is longer"), std::string::npos);
}

} // namespace
} // namespace transfer_worker
