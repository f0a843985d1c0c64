#pragma once
// Script and record of the fake logo image library (tests only).
#include <cstddef>
#include <cstdint>

extern "C" {

struct FakeSarvixCall {
    int count;               // calls since the last script
    char picture[512];
    char output[512];
    std::int32_t logoSelector;
    float dutyLimit;
    char machineInfo[512];
};

// The next calls return result and peakLine; when image is not null they
// write its imageSize bytes to the output path first.
void FakeSarvix_Script(float result, std::int32_t peakLine, const std::uint8_t* image, std::size_t imageSize);

const FakeSarvixCall* FakeSarvix_LastCall();
}
