/*
 * Checks the frames RegisterFrames builds for each command code: layout, sizes, flags and record
 * content. Frames are read by index through allFrames, the same way sendFrames reads them.
 */
#include "outside/regsim/register_content.h"

#include <gtest/gtest.h>

#include "transfer_worker/core/hex_text.h"

namespace regsim {
namespace {

// Builds each frame by index, so it exercises both size() and operator[].
std::vector<std::string> allFrames(int code, const ContentSettings& settings)
{
    const RegisterFrames frames(code, settings);
    std::vector<std::string> all;
    for (std::size_t i = 0; i < frames.size(); ++i)
        all.push_back(frames[i]);
    return all;
}

TEST(RegisterContent, AFileIsAHeaderOfTheDescriptorThenRecordFramesWithTheLastFlag)
{
    // 30 records at 24 per frame give a header and two record frames, 24 and 6.
    const auto frames = allFrames(0x20, {80, 30, "Kestrin"});
    ASSERT_EQ(frames.size(), 3u);
    // 184 is the 6-character "/HDR1/" plus the 89-byte descriptor as 178 hex characters.
    EXPECT_EQ(frames[0].size(), 184u);
    EXPECT_EQ(frames[0].substr(0, 6), "/HDR1/");
    auto descriptor = transfer_worker::fromHexText(frames[0].substr(6));
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(*descriptor, sampleDescriptor(80));
    // A hex count of 24 ("0018") followed by flag "00" for more to follow; each record is 40 hex
    // characters.
    EXPECT_EQ(frames[1].substr(0, 8), "00001800"); // 24 records, more follow
    EXPECT_EQ(frames[1].size(), 8u + 24 * 40);
    // The last frame has count 6 and flag "01".
    EXPECT_EQ(frames[2].substr(0, 8), "00000601");
    EXPECT_EQ(frames[2].substr(8, 40), sampleRecord(24));
    EXPECT_EQ(allFrames(0x21, {80, 30, "Kestrin"}), frames);
}

// Frames are made as they are sent: a file of ten million records has its
// count and its last frame at once, none built before.
TEST(RegisterContent, AnyRecordCountIsSentFrameByFrame)
{
    const RegisterFrames frames(0x20, {80, 10'000'000, "Kestrin"});
    // 10,000,000 records over 24 per frame need 416,667 record frames.
    ASSERT_EQ(frames.size(), 1u + 416'667);
    // 416,666 full frames hold 9,999,984 records, which leaves 16 (hex 10) for the last.
    EXPECT_EQ(frames[frames.size() - 1].substr(0, 8), "00001001") << "16 records, the last frame";
    EXPECT_EQ(frames[frames.size() - 1].substr(8, 40), sampleRecord(9'999'984));
    EXPECT_EQ(frames[1].substr(0, 8), "00001800");
    // Zero records still give a last frame: count 0 with flag "01".
    EXPECT_EQ(allFrames(0x20, {80, 0, "Kestrin"}), (std::vector<std::string>{allFrames(0x20, {80, 1, "Kestrin"})[0], "00000001"}))
        << "no records: one empty last frame";
    // 48 is exactly two full frames, and the second already carries the last flag.
    EXPECT_EQ(allFrames(0x20, {80, 48, "Kestrin"}).size(), 3u) << "two full frames, no empty one after them";
}

TEST(RegisterContent, WithSixteenFieldsTheHeaderIs56Characters)
{
    // 56 is the 6-character marker plus 50 hex characters, a 25-byte descriptor.
    EXPECT_EQ(allFrames(0x20, {16, 1, "Kestrin"}).front().size(), 56u);
}

TEST(RegisterContent, ASampleRecordFollowsTheSampleTablesFileType1)
{
    // PLU code (4 bytes), signed price (3 bytes, sign in the last digit),
    // name (12 characters), status bits (1 byte).
    EXPECT_EQ(sampleRecord(0), "00000001" "001500" "4954454D2030303031202020" "21");
    EXPECT_EQ(sampleDescriptor(80).size(), 89u);
    // Past record 666 the price wraps instead of growing a sixth digit.
    for (int index : {665, 666, 6666, 69999, 999999}) {
        const std::string record = sampleRecord(index);
        EXPECT_EQ(record.size(), 40u) << index;
        // Index 13 is the last of the six price characters.
        EXPECT_EQ(record.substr(13, 1), "0") << index << ": the sign digit stays in place";
        EXPECT_EQ(record.substr(38), "21") << index;
    }
    // The code field reads index plus 1 (record 0 has 00000001), and record 69999's price has
    // wrapped to zero.
    EXPECT_EQ(sampleRecord(69999).substr(0, 14), "00070000" "000000");
}

TEST(RegisterContent, TheModelRecordCarriesTheModelNameWhereTheCheckLooks)
{
    const auto frames = allFrames(0x99, {80, 3, "Kestrin"});
    ASSERT_EQ(frames.size(), 1u);
    // A count of 1 with the last flag, then the name field as 24 hex characters.
    EXPECT_EQ(frames[0], "00000001" "4B65737472696E2020202020") << "the name padded to 12 characters";
    EXPECT_NE(allFrames(0x99, {80, 3, "Other"})[0].substr(8, 12), "4B6573747269");
}

TEST(RegisterContent, LinesBlocksAndCallRecords)
{
    // Command 50 sends one plain text line per record.
    EXPECT_EQ(allFrames(0x50, {80, 2, "Kestrin"}), (std::vector<std::string>{"REGISTER LINE 1", "REGISTER LINE 2"}));
    const auto blocks = allFrames(0x90, {80, 2, "Kestrin"});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].substr(0, 6), "000002");
    // A 6-character block number, then 89 characters per record.
    EXPECT_EQ(blocks[1].size(), 6u + 2 * 89);
    const auto calls = callBlockFrames(0);
    // Block 0 holds 4 call records of 44 characters each; their second characters read S, 0, 0, E.
    ASSERT_EQ(calls.size(), 4u);
    std::string markers;
    for (const auto& call : calls) {
        EXPECT_EQ(call.size(), 44u);
        markers += call[1];
    }
    EXPECT_EQ(markers, "S00E");
    // Command 10 is one the register receives, so it has no frames.
    EXPECT_TRUE(allFrames(0x10, {}).empty());
    EXPECT_FALSE(registerSends(0x10));
    EXPECT_TRUE(registerSends(0x99));
}

} // namespace
} // namespace regsim
