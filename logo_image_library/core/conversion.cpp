/*
 * Runs one picture conversion and one raw-row duty count, the work behind the library's two
 * exports. convertPicture gives each call fresh heap state, and convertInto takes it through a
 * fixed order: load and check the settings, tell the picture kind from the path, read the picture
 * into the logo area, count the rows for the duty and peak line, build and write the image, then
 * write the hex dump. The first failure shows its box and returns its code, which convertPicture
 * turns into the float result. perPrintDuty applies the same settings checks, then counts a row
 * file's raw bytes instead of a picture.
 */
#include "core/conversion.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/convert_codes.h"
#include "core/input_file.h"
#include "core/logo_files.h"
#include "core/picture_readers.h"
#include "platform/c_locale_format.h"
#include "platform/message_box.h"

namespace logo_image_library {
namespace {

constexpr std::string_view DefaultOutputPath = "PIC_DATA.DAT";

// The working data of one call: several kilobytes, so it lives on the heap.
struct ConversionState {
    LogoSettings settings;
    LogoArea area;
    LogoImage image{};
};

void showError(std::string_view message)
{
    platform::messageBox(message, text::ConvertErrorTitle, platform::mb::Ok);
}

// The file is resolved through findInputFile and opened before the kind is looked at, but an open
// failure carries the kind's own code: 1 for PCX, 11 for BMP.
platform::Status readPicture(PictureKind kind, std::string_view picturePath, ConversionState& state)
{
    auto source = FileSource::open(findInputFile(picturePath));
    if (kind == PictureKind::Pcx) {
        if (!source)
            return convertError(code::PcxOpen, text::PcxOpen);
        return readPcx(*source, picturePath, state.settings, state.area);
    }
    if (!source)
        return convertError(code::BmpOpen, text::BmpOpen);
    return readBmp(*source, picturePath, state.settings, state.area);
}

// Steps from the settings to the written image; the failure code, 0 on success.
int convertInto(const ConvertRequest& request, ConversionState& state, ConvertOutcome& outcome, float& duty)
{
    // The settings are loaded and checked before the path is tested, so a refused machine-info
    // file is reported even when the picture path is also wrong.
    auto loaded = loadLogoSettings(request.machineInfoPath, request.logoSelector);
    if (!loaded) {
        showError(loaded.error().message);
        return loaded.error().code;
    }
    state.settings = *loaded;
    if (auto checked = checkLogoSettings(state.settings); !checked) {
        showError(checked.error().message);
        return checked.error().code;
    }
    auto kind = pictureKindOf(request.picturePath);
    if (kind == PictureKind::None) {
        showError(notKindText(request.picturePath, "Picture"));
        return code::NotAPicture;
    }
    if (auto read = readPicture(kind, request.picturePath, state); !read) {
        showError(read.error().message);
        return read.error().code;
    }
    // The counts, duty and peak come from the area before the image is built or written, so
    // outcome.peak is already set when a write failure returns below.
    auto counts = countAreaRows(state.area, state.settings);
    duty = printDuty(counts, state.settings);
    outcome.peak = findPeakLine(counts, state.settings);
    buildLogoImage(state.area, state.settings, state.image);
    // A std::string is built because value_or on an optional string_view yields a view, while
    // writeLogoFile takes a const std::string reference.
    std::string outputPath(request.outputPath.value_or(DefaultOutputPath));
    if (auto written = writeLogoFile(outputPath, state.image); !written) {
        showError(written.error().message);
        return written.error().code;
    }
    // The dump's outcome is not looked at: the call succeeds once the logo file itself is written.
    writeHexDump(outputPath, state.area, state.settings);
    return 0;
}

} // namespace

PictureKind pictureKindOf(std::string_view picturePath)
{
    // A path shorter than three characters has no suffix to test; for example, "ab" gives None.
    if (picturePath.size() < 3)
        return PictureKind::None;
    auto last = picturePath.substr(picturePath.size() - 3);
    if (last == "PCX" || last == "pcx")
        return PictureKind::Pcx;
    if (last == "BMP" || last == "bmp")
        return PictureKind::Bmp;
    return PictureKind::None;
}

std::string dutyMessageText(float duty, float dutyLimit)
{
    // The C locale keeps the decimal point a point whatever the process locale is. For example, a
    // duty of 3.456 prints as "3.46".
    const std::string number = platform::formatInCLocale("%3.2f", static_cast<double>(duty));
    // Only a duty strictly above the limit gets the warning header; a duty equal to the limit
    // reads plain.
    return (duty > dutyLimit ? "         Warning.\n\nPrinting duty : " : "Printing duty : ") + number + "%";
}

ConvertOutcome convertPicture(const ConvertRequest& request)
{
    // The test is written as a negated >= so that NaN, which fails every comparison, also lands in
    // quiet mode.
    const bool quiet = !(request.dutyLimit >= 0.0f); // below 0 or not a number
    const int base = quiet ? code::QuietBase : 0;
    auto state = std::make_unique<ConversionState>();
    ConvertOutcome outcome;
    float duty = 0.0f;
    // For example, failure 12 gives a result of 112.0 in quiet mode and 12.0 otherwise.
    if (int failure = convertInto(request, *state, outcome, duty); failure != 0) {
        outcome.result = static_cast<float>(base + failure);
        return outcome;
    }
    // Quiet mode shows no success box and returns the duty itself as the result.
    if (quiet) {
        outcome.result = duty;
        return outcome;
    }
    platform::messageBox(dutyMessageText(duty, request.dutyLimit), text::ConvertSuccessTitle, platform::mb::Ok);
    outcome.result = 0.0f;
    return outcome;
}

DutyOutcome perPrintDuty(std::string_view rowFilePath, std::string_view machineInfoPath, std::int32_t logoSelector)
{
    // The file is opened first, but its absence is only reported after the settings pass, so a
    // settings failure's box comes first.
    auto source = FileSource::open(findInputFile(rowFilePath));
    auto loaded = loadLogoSettings(machineInfoPath, logoSelector);
    if (!loaded) {
        showError(loaded.error().message);
        return {};
    }
    const LogoSettings& settings = *loaded;
    if (auto checked = checkLogoSettings(settings); !checked) {
        showError(checked.error().message);
        return {};
    }
    // Exactly totalHeight rows of stride bytes are read from offset 0. For example, 300 rows with
    // a stride of 100 need 30000 bytes, and a shorter file is refused.
    std::size_t length = std::size_t{settings.totalHeight} * settings.stride;
    std::span<const std::uint8_t> rows;
    if (source)
        rows = source->read(0, length);
    // A missing file fails even where no row is to be read.
    if (!source || rows.size() < length) {
        showError(text::RawFileData);
        return {};
    }
    auto counts = countRawRows(rows, settings);
    return DutyOutcome{printDuty(counts, settings), findPeakLine(counts, settings)};
}

} // namespace logo_image_library
