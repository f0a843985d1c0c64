#pragma once
// The two picture readers. Each checks the picture against the settings,
// clears the logo area and places the picture in it, a set bit black.
//
// Both read only from the source they are given and never past its end; a
// failure is an error with the conversion's failure code and the text of its
// "Convert Error" box. The picture path is used only in those texts. After a
// failure the area may hold part of the picture.
#include <string_view>

#include "core/input_file.h"
#include "core/logo_area.h"
#include "platform/result.h"

namespace logo_image_library {

// A 1-bit BMP ("BM" or "KB") of exactly the data width and height, rows
// bottom-up. It is inverted unless palette entry 0 is pure white.
platform::Status readBmp(ByteSource& source, std::string_view picturePath, const LogoSettings& settings,
                         LogoArea& area);

// A 1-bit PCX of exactly the data width and height, always decoded as
// run-length data, always inverted; only plane 0 is placed.
platform::Status readPcx(ByteSource& source, std::string_view picturePath, const LogoSettings& settings,
                         LogoArea& area);

} // namespace logo_image_library
