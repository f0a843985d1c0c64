#pragma once
// Numbering of the logo bitmaps through the counter file "num.dat" in the
// current folder, which holds the number of the last bitmap written. The
// numbers run 0001 to 1000 and start again at 0001; a counter beyond 1000
// simply goes on.
//
// A number never names a logo bitmap that exists: a logo is the user's
// work, and a lost or damaged counter, or a save killed between the bitmap
// and the counter, must not cost one. Then the number follows the highest
// logo bitmap of the logo folder instead.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "composer/core/qj_state.h"
#include "platform/result.h"

namespace composer {

inline constexpr const char* kCounterFileName = "num.dat";
inline constexpr const char* kFirstFileNo = "0001";
inline constexpr std::size_t kCounterFileLimit = 256;  // bytes read of "num.dat"; its number is the first item

// The number that follows a counter file's content; nothing when the
// content gives none (empty, or a number beyond 32 bits), which the caller
// turns into "0001".
std::optional<std::string> fileNoAfter(std::string_view counterFileContent);

// The number after the highest logo bitmap ("logokestrin" digits ".bmp",
// in any case) in the folder; "0001" when it holds none or does not exist.
// A folder that cannot be listed is an error.
platform::Result<std::string> fileNoAfterHighestLogo(const std::filesystem::path& logoDir);

// NextFileNo: FileNo from "num.dat" in currentFolder (only a regular file,
// opened without waiting, its first bytes). When the file is missing,
// unreadable or gives no number, or its number's bitmap exists in LogoDir,
// the number after the highest logo bitmap. A logo folder that cannot be
// listed then is an error, and FileNo is no number to write under.
platform::Status NextFileNo(QjState& qj, const std::filesystem::path& currentFolder);

// SaveFileNo: "num.dat" in currentFolder becomes FileNo and CR LF, replaced
// all at once; a link or a FIFO standing there is replaced, never written
// through.
platform::Status SaveFileNo(const QjState& qj, const std::filesystem::path& currentFolder);

// "logokestrin" + FileNo + ".bmp" in LogoDir.
std::filesystem::path logoBitmapPath(const QjState& qj);

} // namespace composer
