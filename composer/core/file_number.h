#pragma once
// Numbering of the logo bitmaps through the counter file "num.dat" in the
// current folder, which holds the number of the last bitmap written. The
// numbers run 0001 to 1000 and start again at 0001; a counter beyond 1000
// simply goes on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "composer/core/qj_state.h"
#include "platform/result.h"

namespace composer {

inline constexpr const char* kCounterFileName = "num.dat";
inline constexpr const char* kFirstFileNo = "0001";

// The number that follows a counter file's content; nothing when the
// content gives none (empty, or a number beyond 32 bits), which the caller
// turns into "0001".
std::optional<std::string> fileNoAfter(std::string_view counterFileContent);

// NextFileNo: FileNo from "num.dat" in currentFolder; "0001" whenever the
// file is missing, unreadable or gives no number.
void NextFileNo(QjState& qj, const std::filesystem::path& currentFolder);

// SaveFileNo: "num.dat" in currentFolder becomes FileNo and CR LF, replaced
// all at once.
platform::Status SaveFileNo(const QjState& qj, const std::filesystem::path& currentFolder);

// "logokestrin" + FileNo + ".bmp" in LogoDir.
std::filesystem::path logoBitmapPath(const QjState& qj);

} // namespace composer
