#include "logo_preparation/core/memory_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"
#include "testing/fifo_reader.h"

namespace logo_preparation {
namespace {

using testing::buildMemoryImage;
using testing::patternBytes;
using testing::TempFolder;
using testing::writeBytes;

const std::vector<std::uint8_t> InfoBytes{0x11, 0x22, 0x33, 0x44, 0x55};

// 288 x 130 dots: 4680 image bytes, 73 whole records and 8 bytes of the 74th.
TEST(Extraction, DefaultLogoWithAndWithoutInfoRecord)
{
    const auto data = patternBytes(4680);
    EXPECT_EQ(extractImageBytes(buildMemoryImage(data), false, 4680), data);

    const auto image = buildMemoryImage(data, InfoBytes);
    // The info record takes the first slot, so data record 60 opens page 2.
    EXPECT_EQ(image[memory_image::PageSize + 4], data[59 * 64]);
    EXPECT_EQ(extractImageBytes(image, true, 4680), data);
}

// Record heads are not looked at: only the machine says whether the first
// record is an info record, and an image read without that knowledge is one
// record off.
TEST(Extraction, TheInfoRecordIsSkippedOnlyWhenTheMachineSaysSo)
{
    const auto data = patternBytes(4680);
    auto bytes = extractImageBytes(buildMemoryImage(data, InfoBytes), false, 4680);
    EXPECT_NE(bytes, data);
    EXPECT_EQ(bytes[0], 0x55); // the info record's fifth byte
}

// 384 x 168 dots: 8064 bytes, 126 whole records over three pages.
TEST(Extraction, SecondLogoOverThreePages)
{
    const auto data = patternBytes(8064);
    const auto image = buildMemoryImage(data);
    EXPECT_EQ(image[2 * memory_image::PageSize + 6 * memory_image::RecordSize + 3], 0xB4); // end record on page 3
    EXPECT_EQ(extractImageBytes(image, false, 8064), data);
}

TEST(Extraction, BytesBeyondTheImageDataAreZerosOfTheEndAndZeroRecords)
{
    const auto data = patternBytes(4810); // 296-dot rows of 37 bytes
    auto bytes = extractImageBytes(buildMemoryImage(data), false, 5200);
    ASSERT_EQ(bytes.size(), 5200u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 4810, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

// The extraction stops at the end of the file instead of reading past it.
TEST(Extraction, TruncatedImageStopsAtAShortRead)
{
    const auto data = patternBytes(4680);
    auto image = buildMemoryImage(data);
    struct Case {
        std::size_t size;
        std::size_t expected;
    };
    for (auto [size, expected] : {Case{0, 0}, Case{67, 0}, Case{68, 64}, Case{68 * 10 + 30, 640},
                                  Case{4080 + 15, 3840}, Case{4096, 3840}, Case{4096 + 68, 3904}}) {
        auto bytes = extractImageBytes(std::span(image).first(size), false, 4680);
        ASSERT_EQ(bytes.size(), expected) << size;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), data.begin())) << size;
    }
}

TEST(Extraction, MoreBytesThanTheFileHoldsEndAtTheFileEnd)
{
    auto image = buildMemoryImage(patternBytes(64));
    // Three pages and then the 15 whole record slots of the last 1024 bytes.
    EXPECT_EQ(extractImageBytes(image, false, 40000).size(), (3 * 60 + 15) * 64u);
    EXPECT_TRUE(extractImageBytes(image, false, 0).empty());
}

// The image the library wrote is read as it is; a longer file gives one
// whole image and a shorter one what it holds.
TEST(ReadingTheImage, ARegularFileGivesAtMostAWholeImage)
{
    TempFolder folder;
    const auto file = folder / "Image.cnv";
    const auto image = buildMemoryImage(patternBytes(4680));
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, image.size(), image.size() + 70000}) {
        auto content = image;
        content.resize(size, 0x55);
        writeBytes(file, content);
        auto read = readFileBytes(file);
        ASSERT_TRUE(read) << size << ": " << read.error().message;
        content.resize(std::min(size, memory_image::FileSize));
        EXPECT_EQ(*read, content) << size;
    }
}

TEST(ReadingTheImage, WhatIsNoRegularFileIsAnErrorNamingIt)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.cnv");
    for (const char* name : {"missing.cnv", "folder.cnv"}) {
        auto read = readFileBytes(folder / name);
        ASSERT_FALSE(read) << name;
        EXPECT_NE(read.error().message.find((folder / name).string()), std::string::npos) << read.error().message;
    }
}

// A FIFO named like the image would hold the preview (and the window that
// waits for it) for ever.
TEST(ReadingTheImage, AFifoIsRefusedWithoutWaitingForAWriter)
{
    TempFolder folder;
    const auto fifo = folder / "Image.cnv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto read = ecr_testing::readUnlessItWaitsForAWriter(fifo, [&] { return readFileBytes(fifo); });
    ASSERT_TRUE(read) << "the read waited for a writer of the FIFO";
    const auto& result = *read;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, fifo.string() + " is not a regular file: " + std::strerror(EINVAL));
}

} // namespace
} // namespace logo_preparation
