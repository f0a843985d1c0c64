// The fake logo image library: PictConvert records its arguments, writes the
// scripted memory image and returns the scripted result.
#include "fake_sarvix.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "sarvix.h"

namespace {

// What the next PictConvert calls do; writesImage tells a null image from an empty one, so an
// empty buffer still creates an empty output file.
struct Script {
    float result = 0.0f;
    std::int32_t peakLine = 0;
    bool writesImage = false;
    std::vector<std::uint8_t> image;
};

// Shared by every call until the next FakeSarvix_Script, which also clears lastCall.
Script script;
FakeSarvixCall lastCall {};

void copyText(char (&target)[512], const char* text)
{
    // snprintf cuts text beyond 511 bytes and always ends it with NUL; a null pointer is recorded
    // as empty text.
    std::snprintf(target, sizeof target, "%s", text != nullptr ? text : "");
}

} // namespace

extern "C" {

void FakeSarvix_Script(float result, std::int32_t peakLine, const std::uint8_t* image, std::size_t imageSize)
{
    script.result = result;
    script.peakLine = peakLine;
    script.writesImage = image != nullptr;
    script.image.assign(image, image + (image != nullptr ? imageSize : 0));
    lastCall = {};
}

const FakeSarvixCall* FakeSarvix_LastCall()
{
    return &lastCall;
}

__attribute__((visibility("default"))) float PictConvert(const char* picturePath, const char* outputPath,
                                                         int32_t logoSelector, float dutyLimit,
                                                         const char* machineInfoPath, int32_t* peakLineOut,
                                                         float* peakPercentOut)
{
    ++lastCall.count;
    copyText(lastCall.picture, picturePath);
    copyText(lastCall.output, outputPath);
    copyText(lastCall.machineInfo, machineInfoPath);
    lastCall.logoSelector = logoSelector;
    lastCall.dutyLimit = dutyLimit;
    // Null output pointers are skipped; the peak percent is always reported as 0.
    if (peakLineOut != nullptr)
        *peakLineOut = script.peakLine;
    if (peakPercentOut != nullptr)
        *peakPercentOut = 0.0f;
    // The image is on disk before the scripted result returns; when the output file cannot be
    // opened, nothing is written and the result is returned all the same.
    if (script.writesImage && outputPath != nullptr) {
        if (std::FILE* file = std::fopen(outputPath, "wb")) {
            std::fwrite(script.image.data(), 1, script.image.size(), file);
            std::fclose(file);
        }
    }
    return script.result;
}

} // extern "C"
