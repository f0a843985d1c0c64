/*
 * Checks how modem reply lines become connect_result verdicts. verdictOfReplyLine judges a single
 * line. ModemReplies gathers lines from chunks split at any point, keeps the first verdict it
 * reaches until reset, and gives no verdict for a line that grew too long.
 */
#include "outside/qv_dll/modem_replies.h"

#include <gtest/gtest.h>
#include <string>

namespace qv_dll {
namespace {

struct ReplyCase {
    const char* line;
    std::int32_t verdict;
};

class ReplyLine : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyLine, Verdict)
{
    EXPECT_EQ(verdictOfReplyLine(GetParam().line), GetParam().verdict);
}

// Blanks around a reply and text after CONNECT still give Connected. CONNECTED, echoed commands
// such as ATDT5551234, OK, RING and an empty line all stay Waiting.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyLine,
    ::testing::Values(ReplyCase{"CONNECT", connect_result::Connected},
                      ReplyCase{"CONNECT 9600", connect_result::Connected},
                      ReplyCase{"  CONNECT 38400/ARQ ", connect_result::Connected},
                      ReplyCase{"NO CARRIER", connect_result::NoCarrier}, ReplyCase{"BUSY", connect_result::Busy},
                      ReplyCase{"ERROR", connect_result::Error}, ReplyCase{"NO DIALTONE", connect_result::NoDialtone},
                      ReplyCase{"NO DIAL TONE", connect_result::NoDialtone},
                      ReplyCase{"NO ANSWER", connect_result::NoAnswer}, ReplyCase{"OK", connect_result::Waiting},
                      ReplyCase{"RING", connect_result::Waiting}, ReplyCase{"ATDT5551234", connect_result::Waiting},
                      ReplyCase{"CONNECTED", connect_result::Waiting}, ReplyCase{"", connect_result::Waiting}));

TEST(ModemReplies, ReadsLinesSplitAnywhereAndKeepsTheFirstVerdict)
{
    ModemReplies replies;
    EXPECT_EQ(replies.feed("\r\nOK\r\n\r\nCONN"), connect_result::Waiting);
    EXPECT_EQ(replies.feed("ECT 96"), connect_result::Waiting);
    // NO CARRIER follows the completed CONNECT 9600 in the same chunk, yet the verdict stays
    // Connected; only reset clears it.
    EXPECT_EQ(replies.feed("00\r\nNO CARRIER\r\n"), connect_result::Connected);
    EXPECT_EQ(replies.verdict(), connect_result::Connected);
    replies.reset();
    EXPECT_EQ(replies.feed("BUSY\n"), connect_result::Busy);
}

TEST(ModemReplies, AnOverlongLineIsNoReplyEvenWhenItEndsLikeOne)
{
    ModemReplies replies;
    // The 300-character line counts as too long, so the BUSY at its end gives no verdict; the next
    // line is read afresh.
    EXPECT_EQ(replies.feed(std::string(300, 'x') + "BUSY\r\n"), connect_result::Waiting);
    EXPECT_EQ(replies.feed("BUSY\r\n"), connect_result::Busy);
}

} // namespace
} // namespace qv_dll
