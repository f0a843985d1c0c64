// The library's two C entry points. They translate the C arguments, run the
// core and fill the caller's result variables; nothing thrown inside ever
// crosses into the caller.
#include <optional>
#include <string_view>

#include "core/convert_codes.h"
#include "core/conversion.h"
#include "sarvix.h"

namespace {

std::string_view textOrEmpty(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

void storePeak(const logo_image_library::PeakLine& peak, int32_t* peakLineOut, float* peakPercentOut)
{
    if (peakLineOut != nullptr)
        *peakLineOut = peak.line;
    if (peakPercentOut != nullptr)
        *peakPercentOut = peak.percent;
}

} // namespace

extern "C" __attribute__((visibility("default"))) float
PictConvert(const char* picturePath, const char* outputPath, int32_t logoSelector, float dutyLimit,
            const char* machineInfoPath, int32_t* peakLineOut, float* peakPercentOut)
{
    storePeak({}, peakLineOut, peakPercentOut);
    logo_image_library::ConvertRequest request;
    request.picturePath = textOrEmpty(picturePath);
    if (outputPath != nullptr)
        request.outputPath = outputPath;
    request.logoSelector = logoSelector;
    request.dutyLimit = dutyLimit;
    request.machineInfoPath = textOrEmpty(machineInfoPath);
    try {
        auto outcome = logo_image_library::convertPicture(request);
        storePeak(outcome.peak, peakLineOut, peakPercentOut);
        return outcome.result;
    } catch (...) {
        // Only running out of memory gets here; the picture then counts as
        // unreadable, without a box (showing one could fail the same way).
        const bool quiet = !(dutyLimit >= 0.0f);
        return static_cast<float>((quiet ? logo_image_library::code::QuietBase : 0) + logo_image_library::code::ReadFailed);
    }
}

extern "C" __attribute__((visibility("default"))) float
Per_Print_Duty(const char* rowFilePath, const char* machineInfoPath, int32_t logoSelector, int32_t* peakLineOut,
               float* peakPercentOut)
{
    storePeak({}, peakLineOut, peakPercentOut);
    try {
        auto outcome = logo_image_library::perPrintDuty(textOrEmpty(rowFilePath), textOrEmpty(machineInfoPath), logoSelector);
        storePeak(outcome.peak, peakLineOut, peakPercentOut);
        return outcome.duty;
    } catch (...) {
        return -1.0f;
    }
}
