#pragma once
// The composer's shared editing state: the variables that the main window,
// the four zoom windows and the rendering, bitmap and numbering procedures
// share for the whole run. One instance lives in the program and is passed
// by reference; nothing else holds a copy.
//
// Member initialisers are the values the state has once the program has
// started (selection, styles, sizes, fonts, list texts). Folders and the file
// number depend on where the program runs: setProgramFolder and NextFileNo
// (file_number.h) fill them at start-up.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include <QString>

#include "composer/core/pixel_buffers.h"

namespace composer {

// ItemNumber: the item being edited or dragged.
namespace item {
constexpr int None = 0;  // only in DragItem
constexpr int Logo = 1;
constexpr int Line1 = 2;
constexpr int Line2 = 3;
constexpr int Line3 = 4;
} // namespace item

// StyleFlag: bold, italic and underline of a text line. Any other value
// leaves the style as it was wherever a flag is applied.
namespace style {
constexpr int Off = 1;
constexpr int On = 2;
} // namespace style

constexpr int kLineCount = 3;

// The text line (0 to 2) that an item number 2 to 4 stands for.
constexpr int lineOfItem(int itemNumber) { return itemNumber - item::Line1; }

struct QjState {
    int SelItem = item::Logo;

    // Per text line, index 0 to 2 for lines 1 to 3 (Bold1 is Bold[0]).
    std::array<int, kLineCount> Bold{style::Off, style::Off, style::Off};
    std::array<int, kLineCount> Italic{style::Off, style::Off, style::Off};
    std::array<int, kLineCount> Under{style::Off, style::Off, style::Off};
    std::array<double, kLineCount> FSize{24, 18, 12};  // points at 1X
    std::array<QString, kLineCount> FName{"Century Gothic", "Century Gothic", "Century Gothic"};
    // Character set number of each line's font in the Windows numbering
    // (0 ANSI, 128 Shift-JIS); kept for the font handlers, not used to draw.
    std::array<int, kLineCount> FCharset{0, 0, 0};

    std::filesystem::path MaterialDir;  // library pictures; also holds the save's scratch file
    std::filesystem::path LogoDir;      // numbered logo bitmaps

    // Fields of the last BMP header probed.
    std::int32_t BmpWidth = 0;
    std::int32_t BmpHeight = 0;
    std::int16_t BmpBitCount = 0;

    PixelBuffers pixels;  // PixelColor, PixelIndex and Palette

    std::int16_t ImgWidth = 0;   // size the binarizer and the writer process
    std::int16_t ImgHeight = 0;
    bool PaletteOk = false;

    std::int16_t TwipsPerPixX = 15;
    std::int16_t TwipsPerPixY = 15;

    int HistCount = 0;                              // 0 to 3
    std::array<std::filesystem::path, 3> Hist{};    // oldest first; entries 1 to 3 are Hist[0] to Hist[2]

    int DragItem = item::None;
    int DragX0 = 0;  // twips within the item at the start of a drag
    int DragY0 = 0;

    double BlackRate = 0;  // percent, two decimals
    double BandRate = 0;

    QString CurFontText = "Font";
    QString CurSizeText = "Size";

    int LogoOk = 0;
    std::string FileNo;  // next logo bitmap's number, normally 4 digits
};

// MaterialDir = programFolder/Material, LogoDir = programFolder/logo.
void setProgramFolder(QjState& qj, const std::filesystem::path& programFolder);

} // namespace composer
