#include "command_sender/core/wizard_picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "testing/fifo_reader.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"

namespace command_sender {
namespace {

// The two headers of a 24-bit bitmap of 2 x 2 pixels: rows of 8 bytes.
std::vector<std::uint8_t> bitmapHeaders(std::uint32_t fileSize, std::uint32_t dataSize)
{
    std::vector<std::uint8_t> bytes(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, fileSize); // the whole file
    put32(10, 54);      // rows right after the headers
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    bytes[28] = 24;
    put32(34, dataSize); // 0: uncompressed, the file size covers the rows
    return bytes;
}

TEST(WizardPictureTest, ABitmapMustHoldWhatItsHeadersAnnounce)
{
    struct Case {
        std::vector<std::uint8_t> head;
        std::uintmax_t size;
        bool whole;
    };
    const std::vector<std::uint8_t> notABitmap{0x89, 'P', 'N', 'G'};
    for (const auto& [head, size, whole] : {
             Case{bitmapHeaders(70, 0), 70, true},
             Case{bitmapHeaders(70, 0), 80, true},      // bytes past the end are no harm
             Case{bitmapHeaders(70, 0), 69, false},     // the last row cut
             Case{bitmapHeaders(0, 16), 70, true},      // no file size given: the data size counts
             Case{bitmapHeaders(0, 16), 62, false},
             Case{bitmapHeaders(0, 0), 70, true},       // no size given at all: the rows' own size counts
             Case{bitmapHeaders(0, 0), 69, false},
             Case{{'B', 'M', 70, 0, 0}, 5, false},      // headers cut
             Case{notABitmap, 4, true},                 // other kinds are for their reader to judge
         }) {
        const auto checked = checkPictureWhole(head, size, {});
        EXPECT_EQ(static_cast<bool>(checked), whole) << size;
        if (!whole) {
            EXPECT_FALSE(checked.error().message.empty());
        }
    }
}

// A whole 1-bit bitmap of 16 x 2 pixels with the 12-byte core header: its
// palette and rows start where a longer header would hold the data size.
std::vector<std::uint8_t> coreBitmap()
{
    std::vector<std::uint8_t> bytes{'B', 'M', 40, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, // file header
                                    12, 0, 0, 0, 16, 0, 2, 0, 1, 0, 1, 0,            // core header
                                    0xFF, 0xFF, 0xFF, 0, 0, 0,                       // palette
                                    0xF0, 0xF0, 0, 0, 0x0F, 0x0F, 0, 0};             // rows
    return bytes;
}

TEST(WizardPictureTest, ACoreHeaderBitmapIsJudgedByItsOwnFields)
{
    const auto bytes = coreBitmap();
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_TRUE(checkPictureWhole(bytes, bytes.size(), {})) << "a whole file shorter than a longer header's 54 bytes";
    EXPECT_FALSE(checkPictureWhole(bytes, bytes.size() - 1, {})) << "the last row cut";
}

TEST(WizardPictureTest, JpegAndGifPicturesMustReachTheirEnd)
{
    using Bytes = std::vector<std::uint8_t>;
    const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0};
    const Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    struct Case {
        Bytes head;
        Bytes tail;
        bool whole;
    };
    for (const auto& [head, tail, whole] : {
             Case{jpeg, {0x12, 0xFF, 0xD9}, true},
             Case{jpeg, {0xFF, 0xD9, 0, 0}, true}, // padded after the end marker
             Case{jpeg, {0x12, 0x34, 0x56}, false},
             Case{gif, {0x00, 0x3B}, true},
             Case{gif, {0x2C, 0x00, 0x01}, false},
             Case{Bytes{'G', 'I', 'F', '8', '7', 'a'}, {0x01}, false},
         }) {
        const auto checked = checkPictureWhole(head, 1000, tail);
        EXPECT_EQ(static_cast<bool>(checked), whole);
        if (!whole) {
            EXPECT_NE(checked.error().message.find("cut short"), std::string::npos);
        }
    }
}

TEST(WizardPictureTest, TheFileNameIsADosPathInsideThePicturesFolder)
{
    ecr_testing::TempFolder folder;
    const auto sys = makeSysSub(folder.path(), folder / "cmd.tmp");
    folder.write("imagedat/Sub/Pic.bmp", "x");
    EXPECT_EQ(wizardPicturePath(sys, "sub\\pic.bmp"), folder / "imagedat" / "Sub" / "Pic.bmp");
    for (const char* outside : {"C:\\pic.bmp", "\\pic.bmp", "/etc/passwd"}) {
        const auto path = wizardPicturePath(sys, outside);
        const auto inside = std::filesystem::relative(path, folder / "imagedat");
        EXPECT_FALSE(inside.empty() || inside.native().starts_with("..")) << outside << " -> " << path;
    }
}

TEST(WizardPictureTest, AFileIsCheckedWithoutWaitingOnIt)
{
    ecr_testing::TempFolder folder;
    const auto core = coreBitmap();
    const auto whole = folder.write("core.bmp", std::string(core.begin(), core.end()));
    EXPECT_TRUE(readWholePicture(whole));
    EXPECT_FALSE(readWholePicture(folder / "missing.bmp"));

    const auto fifo = folder / "fifo.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto checked = ecr_testing::readUnlessItWaitsForAWriter(
        fifo, [&] { return static_cast<bool>(readWholePicture(fifo)); });
    ASSERT_TRUE(checked) << "the check waited for a writer of the FIFO";
    EXPECT_FALSE(*checked);

    // A valid header before a gigabyte of nothing is refused unread.
    const auto huge = folder / "huge.bmp";
    ASSERT_TRUE(ecr_testing::putHostile(huge, ecr_testing::HostileForm::HugeSparseFile, std::string(core.begin(), core.end())));
    const auto refused = readWholePicture(huge);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(huge.string()), std::string::npos);
}

} // namespace
} // namespace command_sender
