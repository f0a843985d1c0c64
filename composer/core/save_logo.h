#pragma once
// The save of a composed logo: render and measure the sample, refuse a logo
// that is too dark, otherwise pass it through the scratch file "temp$.bmp",
// binarize it and write the next numbered logo bitmap and the counter.
//
// The save shows its own messages ("Black Rate Over 34% or (50%)", "Can not
// Save.") and reports what happened; ending the program after a saved logo,
// the window's button state and the rate box (rateText of the state's
// rates) are the caller's.
#include <filesystem>

#include "composer/core/black_rate.h"
#include "composer/core/qj_state.h"
#include "composer/core/sample.h"

namespace composer {

inline constexpr const char* kScratchFileName = "temp$.bmp";

enum class SaveResult {
    Saved,     // the logo bitmap and the counter file are written
    TooDark,   // refused by the rates; both messages shown
    Failed,    // "Can not Save." shown with the file that failed; no new logo, the counter as it was
};

// Saves the sample. Uses MaterialDir (scratch file) and LogoDir of the state
// and "num.dat" in currentFolder; leaves the rates of the sample in the state.
SaveResult saveLogo(QjState& qj, const Sample& sample, const std::filesystem::path& currentFolder);

// The same from a sample already drawn (DrawSample): decides on its rates.
SaveResult saveDrawnSample(QjState& qj, const DrawnSample& drawn, const std::filesystem::path& currentFolder);

} // namespace composer
