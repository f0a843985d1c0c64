// PictConvert from start to end (settings, reading, placement, duty, memory
// image and hex dump written to a temporary folder), quiet as its caller uses
// it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "sarvix.h"
#include "testing/picture_files.h"
#include "testing/temp_folder.h"

namespace {

using ecr_testing::Picture;

// Text, a frame and a band: runs of several lengths, like a real logo.
Picture benchmarkPicture(int width, int height)
{
    return Picture(width, height, [=](int x, int y) {
        bool frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
        bool band = y >= height / 2 - 6 && y < height / 2 + 6;
        bool stripes = (x / 9 + y / 7) % 3 == 0 && x > width / 3;
        return frame || band || stripes;
    });
}

void runConversions(benchmark::State& state, const std::string& pictureName, const std::vector<std::uint8_t>& file,
                    const std::string& machineInfo)
{
    ecr_testing::TempFolder folder;
    auto picture = folder.write(pictureName, std::string(file.begin(), file.end())).string();
    auto ini = folder.write("Model.ini", machineInfo).string();
    auto output = (folder / "Image.cnv").string();
    std::int32_t peakLine = 0;
    float peakPercent = 0.0f;
    for (auto _ : state) {
        // Its caller deletes the image before each conversion; replacing a
        // file instead makes the file system flush it at the close.
        state.PauseTiming();
        std::filesystem::remove(output);
        state.ResumeTiming();
        float result = PictConvert(picture.c_str(), output.c_str(), 1, -1.0f, ini.c_str(), &peakLine, &peakPercent);
        if (result > 100.0f)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(result);
    }
}

void BM_PictConvertBmp288x130(benchmark::State& state)
{
    // The default model: every key missing.
    runConversions(state, "logo.bmp", ecr_testing::makeBmp(benchmarkPicture(288, 130)), "");
}
BENCHMARK(BM_PictConvertBmp288x130)->Unit(benchmark::kMicrosecond);

void BM_PictConvertPcx576x240(benchmark::State& state)
{
    // A 576-dot model; three pages hold 158 of its 72-byte rows, so the
    // output is cut there while the whole picture is still read.
    runConversions(state, "logo.pcx", ecr_testing::makePcx(benchmarkPicture(576, 240)),
                   "[IMAGE LOGO]\nDATAWIDTH=576\nDATAHEIGHT=240\nTOTALWIDTH=576\nTOTALHEIGHT=158\n");
}
BENCHMARK(BM_PictConvertPcx576x240)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
