#pragma once
// What the preview window does before the user sees it: convert the chosen
// picture through the library into "Image.cnv", judge the result, extract
// the image bytes into "Image.wrk", draw "xch_work.bmp", and decide from the
// print duty and the peak line whether the logo may be sent or saved.
//
// Messages (an old image that cannot be deleted, a library that cannot be
// loaded, a machine-info value the library refuses, work files that could
// not be written, then the duty warning) are shown through
// platform::messageBox while this runs, in that order, before the preview
// appears; a failure of the conversion itself has been shown by the library.
// The window only shows the outcome.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logo_preparation/core/logo_converter.h"
#include "logo_preparation/core/machine_info.h"
#include "logo_preparation/core/texts.h"
#include "platform/message_box.h"

namespace logo_preparation {

struct PreviewRequest {
    std::filesystem::path programFolder;
    std::filesystem::path sourcePicture;
    int logoNumber = 1;      // 1 or 2
    bool forSending = true;  // the accept button sends (else it saves)
};

enum class ConversionVerdict { Failed, Duty };

// A result above 100 is a failure code, unless the library wrote a complete
// memory image (imageSize: the size of "Image.cnv", nothing when it does not
// exist): then it is a duty above 100 %. A result that is no duty at all
// (negative, not a number) is a failure too.
ConversionVerdict judgeConversion(float result, std::optional<std::uintmax_t> imageSize);

struct DutyDecision {
    bool overLimit = false; // above the machine's limit, or above 100 %
    bool warn = false;      // over the limit or a peak line: accepting is refused
};

DutyDecision decideDuty(float duty, float dutyLimit, std::int32_t peakLine);

// The duty warning box: its lines are Image Dialog messages, each ended by CR.
platform::MessageBoxRequest dutyWarning(float duty, float dutyLimit, std::int32_t peakLine,
                                        const MessageTexts& texts);

struct PreviewOutcome {
    bool converted = false;   // false: the window closes at once, as declined
    float duty = 0.0f;
    std::int32_t peakLine = 0;
    std::string caption;                      // window caption
    std::optional<std::string> acceptCaption; // nothing: keep the designed caption
    std::optional<std::string> cancelCaption;
    std::string dutyLine;                     // "Print duty" line
    std::string warningLine;                  // empty without a warning
    bool acceptEnabled = false;
    LogoGeometry geometry;                    // of the machine-info file as the library read it
    std::filesystem::path previewBitmap;      // empty when it could not be made
    std::vector<std::string> fileProblems;    // file steps that failed and were skipped
};

// machine: the machine as selected. Its machine-info file may have changed
// since, and the library reads it again: the preview reads it anew too, so
// that it shows the image the library made, and refuses (a box, nothing
// converted) when the file changed while the library read it.
PreviewOutcome runPreviewConversion(const PreviewRequest& request, const MachineInfo& machine,
                                    LogoConverter& converter, const MessageTexts& texts);

// When a button closes the preview: the preview bitmap goes.
platform::Status deletePreviewBitmap(const std::filesystem::path& programFolder);

} // namespace logo_preparation
