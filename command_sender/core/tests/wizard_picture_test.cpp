#include "command_sender/core/wizard_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parvane {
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
             Case{{'B', 'M', 70, 0, 0}, 5, false},      // headers cut
             Case{notABitmap, 4, true},                 // other kinds are for their reader to judge
         }) {
        const auto checked = checkPictureWhole(head, size);
        EXPECT_EQ(static_cast<bool>(checked), whole) << size;
        if (!whole) {
            EXPECT_FALSE(checked.error().message.empty());
        }
    }
}

} // namespace
} // namespace parvane
