#pragma once
// The preview bitmap "xch_work.bmp": the converted logo as the register will
// print it, drawn from the work bytes of the memory image.
//
// A 1-bit BMP, TotalWidth dots wide and TotalHeight rows high: every output
// row that is sent, so a picture that the top dummy moves down, or that is
// lower than the output, shows where the register prints it. Palette entry
// 0 white and 1 black, rows bottom-up and padded to whole 32-bit words; each
// row is moved back left by the left dummy dots that the library put before
// the picture. Rows past the end of the work bytes are white.
#include <cstdint>
#include <span>
#include <vector>

#include "logo_preparation/core/machine_info.h"

namespace logo_preparation {

constexpr std::uint32_t PreviewHeaderSize = 62; // file header, info header, two palette entries

// Shifts row left by leftDummy dots (most significant bit first); dots
// shifted in from beyond the row's end are white.
void dropLeftDummyBits(std::span<std::uint8_t> row, int leftDummy);

// The whole bitmap file.
std::vector<std::uint8_t> buildPreviewBitmap(std::span<const std::uint8_t> workBytes, const LogoGeometry& geometry,
                                             int leftDummy);

} // namespace logo_preparation
