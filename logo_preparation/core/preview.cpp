/*
 * Runs the preview's conversion from start to finish. It removes the old memory image, rereads the
 * machine-info file, calls the converter and judges its result. It then rereads the file to see
 * that it did not change, draws the work bytes and the bitmap, and decides from the duty whether
 * the accept button is enabled. Each refusal shows a box and returns with converted false. The
 * file steps in drawPreview never stop the run: their errors gather in fileProblems and are shown
 * in one box before the duty warning.
 */
#include "logo_preparation/core/preview.h"

#include <cmath>

#include "logo_preparation/core/memory_image.h"
#include "logo_preparation/core/number_text.h"
#include "logo_preparation/core/preview_bitmap.h"
#include "logo_preparation/core/work_files.h"

namespace logo_preparation {
namespace {

constexpr std::string_view ConvertErrorTitle = "Convert Error";

// The error_code overload gives nothing for a missing file instead of throwing; judgeConversion
// then counts a result above 100 as a failure.
std::optional<std::uintmax_t> sizeOf(const std::filesystem::path& file)
{
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

void noteProblem(PreviewOutcome& outcome, const platform::Status& status)
{
    if (!status)
        outcome.fileProblems.push_back(status.error().message);
}

// "Image.cnv" -> "Image.wrk" -> "xch_work.bmp"; a failing step is noted and
// the next one goes on with what there is.
void drawPreview(const PreviewRequest& request, const MachineInfo& machine, PreviewOutcome& outcome)
{
    const auto& geometry = machine.geometryFor(request.logoNumber);
    std::vector<std::uint8_t> workBytes;
    // When the image cannot be read, workBytes stays empty, so Image.wrk is written empty and the
    // bitmap comes out all white at full height.
    auto image = readFileBytes(request.programFolder / file_name::MemoryImage);
    if (image)
        workBytes = extractImageBytes(*image, machine.infoDataPresent,
                                      static_cast<std::size_t>(geometry.dataByteCount()));
    else
        outcome.fileProblems.push_back(image.error().message);
    noteProblem(outcome, writeFileBytes(request.programFolder / file_name::WorkImage, workBytes));

    // The bitmap is built even when writing the work file failed, since it is drawn from the bytes
    // in memory.
    auto bitmap = buildPreviewBitmap(workBytes, geometry, machine.leftDummy);
    const auto bitmapFile = request.programFolder / file_name::PreviewBitmap;
    auto written = writeFileBytes(bitmapFile, bitmap);
    noteProblem(outcome, written);
    // previewBitmap stays empty unless the file was written, which tells the window there is
    // nothing to show.
    if (written)
        outcome.previewBitmap = bitmapFile;
}

void setTexts(const PreviewRequest& request, const MessageTexts& texts, PreviewOutcome& outcome)
{
    outcome.caption = texts.message(dialog_code::ImageDialog, 1);
    outcome.acceptCaption = texts.buttonCaption(request.forSending ? "Send" : "Save");
    outcome.cancelCaption = texts.buttonCaption("Cancel");
}

} // namespace

ConversionVerdict judgeConversion(float result, std::optional<std::uintmax_t> imageSize)
{
    // NaN fails isfinite. Example: 27.5 is a duty; 103 is a duty only when Image.cnv has exactly
    // memory_image::FileSize bytes, and is a failure when the file is missing or shorter.
    if (!std::isfinite(result) || result < 0.0f)
        return ConversionVerdict::Failed;
    if (result <= 100.0f)
        return ConversionVerdict::Duty;
    return imageSize == memory_image::FileSize ? ConversionVerdict::Duty : ConversionVerdict::Failed;
}

DutyDecision decideDuty(float duty, float dutyLimit, std::int32_t peakLine)
{
    DutyDecision decision;
    // Example: with a limit of 30, a duty of 27.5 and no peak line give no warning, while a peak
    // line of 5 warns without being over the limit; a duty above 100 is over even under a higher
    // limit.
    decision.overLimit = duty > dutyLimit || duty > 100.0f;
    decision.warn = decision.overLimit || peakLine >= 1;
    return decision;
}

platform::MessageBoxRequest dutyWarning(float duty, float dutyLimit, std::int32_t peakLine,
                                        const MessageTexts& texts)
{
    auto message = [&](int number) { return texts.message(dialog_code::ImageDialog, number); };
    std::string text;
    if (decideDuty(duty, dutyLimit, peakLine).overLimit) {
        // The duty is shown rounded to 3 decimals and the limit in its short form, e.g. "27.500%"
        // against "30%".
        text += message(4) + "[" + message(5) + formatPercent(duty, 3) + "]\r";
        text += message(6) + numberText(dutyLimit) + "%\r";
        text += message(7) + "\r";
    }
    if (peakLine >= 1)
        text += message(8) + "\r" + message(9) + "\r";
    return {text, message(10), platform::mb::Ok};
}

PreviewOutcome runPreviewConversion(const PreviewRequest& request, const MachineInfo& machine,
                                    LogoConverter& converter, const MessageTexts& texts)
{
    PreviewOutcome outcome;
    setTexts(request, texts, outcome);
    const auto imageFile = request.programFolder / file_name::MemoryImage;
    // An old image that stays could be taken for the new one (a failure code
    // read as a duty, an old logo sent): nothing is converted then.
    if (auto removed = removeIfPresent(imageFile); !removed) {
        platform::messageBox(removed.error().message + "\nThe picture is not converted.", outcome.caption,
                             platform::mb::Ok | platform::mb::IconExclamation);
        return outcome;
    }

    // A file refused when the machine was selected is not read again: it
    // names no file of the program folder.
    const MachineInfo current = machine.path.empty() ? machine : loadMachineInfo(machine.path);
    // Only the requested logo's refusal matters; a two-logo file may refuse one logo and convert
    // the other.
    if (const auto& problem = current.problemFor(request.logoNumber)) {
        platform::messageBox(*problem, ConvertErrorTitle, platform::mb::Ok);
        return outcome;
    }
    // Selector 1 goes with logo 1 and 3 with any other number; -1 asks the library for quiet mode.
    ConversionRequest conversion{request.sourcePicture, imageFile, request.logoNumber == 1 ? 1 : 3, -1.0f,
                                 current.path};
    auto converted = converter.convertPicture(conversion);
    if (!converted) {
        platform::messageBox(converted.error().message, ConvertErrorTitle, platform::mb::Ok);
        return outcome;
    }
    // Duty and peak line are kept even when the verdict is a failure, but converted stays false.
    outcome.duty = converted->result;
    outcome.peakLine = converted->peakLine;
    if (judgeConversion(converted->result, sizeOf(imageFile)) == ConversionVerdict::Failed)
        return outcome;
    // The library read the file between the two readings, so a difference means the geometry used
    // below may not be the one it wrote.
    if (!current.path.empty() && !convertsAlike(current, loadMachineInfo(current.path), request.logoNumber)) {
        platform::messageBox("The machine-info file " + current.path.string() +
                                 " changed while the picture was converted: the preview cannot tell what the "
                                 "library made of it.\nThe logo is not used; try again.",
                             outcome.caption, platform::mb::Ok | platform::mb::IconExclamation);
        return outcome;
    }
    outcome.converted = true;
    outcome.geometry = current.geometryFor(request.logoNumber);

    drawPreview(request, current, outcome);
    if (!outcome.fileProblems.empty()) {
        // The preview goes on with what there is, but the user learns first
        // why it may be incomplete.
        std::string text;
        for (const auto& problem : outcome.fileProblems)
            text += problem + "\r";
        platform::messageBox(text, outcome.caption, platform::mb::Ok | platform::mb::IconExclamation);
    }
    // The duty line is set whenever the conversion got this far, with or without a warning.
    outcome.dutyLine = texts.message(dialog_code::ImageDialog, 2) + formatPercent(outcome.duty, 3);
    if (decideDuty(outcome.duty, current.dutyLimit, outcome.peakLine).warn) {
        outcome.warningLine = texts.message(dialog_code::ImageDialog, 3);
        auto warning = dutyWarning(outcome.duty, current.dutyLimit, outcome.peakLine, texts);
        platform::messageBox(warning.text, warning.title, warning.style);
    } else {
        // Accepting is enabled only when there is neither a limit breach nor a peak line.
        outcome.acceptEnabled = true;
    }
    return outcome;
}

platform::Status deletePreviewBitmap(const std::filesystem::path& programFolder)
{
    return removeIfPresent(programFolder / file_name::PreviewBitmap);
}

} // namespace logo_preparation
