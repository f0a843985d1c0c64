/*
 * Tests the hand-over check on raw images and the T run on a prepared folder. It covers the pages
 * in use, the numbered page files and outbox copies a run leaves, and the logged refusals that end
 * with exit status 1.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dravik_fixture.h"

namespace {

using namespace dravik_testing;

// Passes the string's bytes to checkHandOver as a span of unsigned bytes, without copying them.
dravik::HandOverCheck check(const std::string& image)
{
    return dravik::checkHandOver(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
}

TEST(HandOverCheck, PagesInUseAndRefusals)
{
    // The end record's index decides the pages in use: index 0 gives one page, 74 gives two and
    // 179 gives three.
    EXPECT_EQ(check(imageWithEndRecordAt(0)).pages, 1);
    EXPECT_EQ(check(imageWithEndRecordAt(74)).pages, 2);
    EXPECT_EQ(check(imageWithEndRecordAt(179)).pages, 3);

    auto noEnd = std::string(dravik::ImageSize, '\0');
    EXPECT_EQ(check(noEnd).reason, "holds 0 end records, not one");
    auto twoEnds = imageWithEndRecordAt(74);
    // Overwrites record 10 with the end record of an image whose end is at index 0, so the image
    // holds two end records.
    twoEnds.replace(10 * RecordSize, RecordSize, imageWithEndRecordAt(0).substr(0, RecordSize));
    EXPECT_EQ(check(twoEnds).reason, "holds 2 end records, not one");
    auto endWithData = imageWithEndRecordAt(3);
    endWithData[3 * RecordSize + 10] = 1; // an end record's body is zero
    EXPECT_FALSE(check(endWithData).ok);
    // Images one byte short of and one byte over the 13312-byte size are both refused.
    EXPECT_EQ(check(imageWithEndRecordAt(5).substr(0, 13311)).reason, "holds 13311 bytes, not 13312");
    EXPECT_FALSE(check(imageWithEndRecordAt(5) + "x").ok);
}

TEST_F(Dravik, SendsAValidImageAndLeavesNumberedFiles)
{
    // Index 74 gives two pages, so only $01 and $02 are written, each a 4096-byte slice of the
    // image.
    const std::string image = imageWithEndRecordAt(74);
    folder.write("DRAVIK.$$$", image);
    EXPECT_EQ(run({"T"}), 0);
    EXPECT_EQ(folder.read("DRAVIK.$01"), image.substr(0, 4096));
    EXPECT_EQ(folder.read("DRAVIK.$02"), image.substr(4096, 4096));
    EXPECT_FALSE(exists("DRAVIK.$03"));
    EXPECT_EQ(folder.read("outbox/logo-0001.cnv"), image);
    EXPECT_EQ(folder.read("DRAVIK.$$$"), image);
    EXPECT_NE(lastLogLine().find(" sent: DRAVIK.$$$, 2 page(s), copied to outbox/logo-0001.cnv"), std::string::npos)
        << lastLogLine();

    // A second run takes the next outbox number instead of overwriting logo-0001.
    EXPECT_EQ(run({"T"}), 0);
    EXPECT_EQ(folder.read("outbox/logo-0002.cnv"), image);
}

TEST_F(Dravik, RefusesAShortOrMissingHandOverFile)
{
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("refused: DRAVIK.$$$ cannot be read"), std::string::npos) << lastLogLine();

    folder.write("DRAVIK.$$$", imageWithEndRecordAt(74).substr(0, 13311));
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("refused: DRAVIK.$$$ holds 13311 bytes, not 13312"), std::string::npos);

    // A file far too large is named by its own size (sparse: it takes no room).
    folder.write("DRAVIK.$$$", imageWithEndRecordAt(74));
    // 3ull << 30 is 3221225472, the size the refusal must report.
    fs::resize_file(folder / "DRAVIK.$$$", 3ull << 30);
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("refused: DRAVIK.$$$ holds 3221225472 bytes, not 13312"), std::string::npos)
        << lastLogLine();

    // The right size, but all zero, so it holds no end record.
    folder.write("DRAVIK.$$$", std::string(dravik::ImageSize, '\0'));
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("not one"), std::string::npos);

    // None of these refusals made a page file or an outbox.
    EXPECT_FALSE(exists("DRAVIK.$01"));
    EXPECT_FALSE(exists("outbox"));
}

TEST_F(Dravik, RefusesAHandOverFileThatIsNotARegularFileWithoutWaiting)
{
    // A FIFO without a writer would block an ordinary open for ever.
    ASSERT_EQ(::mkfifo((folder / "DRAVIK.$$$").c_str(), 0600), 0);
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("refused: DRAVIK.$$$ is not a regular file"), std::string::npos) << lastLogLine();
    fs::remove(folder / "DRAVIK.$$$");
    fs::create_directory(folder / "DRAVIK.$$$");
    EXPECT_EQ(run({"T"}), 1);
    EXPECT_NE(lastLogLine().find("refused: DRAVIK.$$$ is not a regular file"), std::string::npos) << lastLogLine();
    EXPECT_FALSE(exists("outbox"));
}

TEST_F(Dravik, AFullDiskLeavesNoCutImageInTheOutbox)
{
    // Room for the 4096-byte page files, not for the 13,312-byte image.
    const std::string image = imageWithEndRecordAt(74);
    folder.write("DRAVIK.$$$", image);
    EXPECT_EQ(run({"T"}, {8192}), 1);
    EXPECT_NE(lastLogLine().find("refused: cannot copy into outbox: "), std::string::npos) << lastLogLine();
    // The outbox is made before the copy fails, yet it holds no part of the image.
    ASSERT_TRUE(exists("outbox"));
    EXPECT_TRUE(fs::is_empty(folder / "outbox"));

    // Not even room for a page file: the one of the run before stays whole.
    EXPECT_EQ(run({"T"}, {1000}), 1);
    // The refusal names the page file it could not write, and the earlier run's $01 keeps all 4096
    // bytes.
    EXPECT_NE(lastLogLine().find("DRAVIK.$01"), std::string::npos) << lastLogLine();
    EXPECT_EQ(folder.read("DRAVIK.$01"), image.substr(0, 4096));
    EXPECT_TRUE(fs::is_empty(folder / "outbox"));
}

TEST_F(Dravik, TakesOnlyT)
{
    folder.write("DRAVIK.$$$", imageWithEndRecordAt(74));
    // No arguments, a lowercase t, T twice and another letter all get the same refusal.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"t"}, {"T", "T"}, {"R"}}) {
        EXPECT_EQ(run(arguments), 1);
        EXPECT_NE(lastLogLine().find("refused: the only command is T"), std::string::npos);
    }
    EXPECT_FALSE(exists("outbox"));
}

} // namespace
