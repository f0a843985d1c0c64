// The composer's two heavy actions: rendering a full sample with both rates
// (what "Black Rate%" and the start of every save do), and one whole save
// into a temporary program folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QGuiApplication>

#include "composer/core/black_rate.h"
#include "composer/core/save_logo.h"
#include "platform/message_box_recorder.h"
#include "platform/qt/qt_platform.h"

namespace {

// A 100 x 100 picture of stripes and three lines of text in all styles.
composer::Sample fullSample(const composer::QjState& qj)
{
    // Starts from the initial sample and then replaces its picture and the three lines' text,
    // position and styles.
    composer::Sample sample = composer::initialSample(qj);
    sample.picture = QImage(100, 100, QImage::Format_RGB32);
    sample.picture.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = y % 4; x < 100; x += 4)
            sample.picture.setPixel(x, y, qRgb(0, 0, 0));
    const char* texts[] = {"Quorvel Store 12", "Main Street 34", "Tel 0123-456-789"};
    for (int line = 0; line < composer::kLineCount; ++line) {
        sample.lines[line].text = texts[line];
        sample.lines[line].left = 120;
        sample.lines[line].font.bold = line == 0 ? composer::style::On : composer::style::Off;
        sample.lines[line].font.italic = line == 1 ? composer::style::On : composer::style::Off;
        sample.lines[line].font.underline = line == 2 ? composer::style::On : composer::style::Off;
    }
    return sample;
}

void RenderAndRates(benchmark::State& state)
{
    auto qj = std::make_unique<composer::QjState>();
    const composer::Sample sample = fullSample(*qj);
    for (auto _ : state) {
        composer::DrawnSample drawn = composer::DrawSample(*qj, sample);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(RenderAndRates)->Unit(benchmark::kMicrosecond);

void WholeSave(benchmark::State& state)
{
    // The folder name carries the process id, so two bench processes running at once get separate
    // folders.
    const auto root = std::filesystem::temp_directory_path() / ("composer_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Material");
    std::filesystem::create_directories(root / "logo");
    auto qj = std::make_unique<composer::QjState>();
    composer::setProgramFolder(*qj, root);
    const composer::Sample sample = fullSample(*qj);
    platform::MessageBoxRecorder messages;
    for (auto _ : state) {
        // On the first refusal the error shows both rates and the first recorded message box, and
        // the loop stops.
        if (composer::saveLogo(*qj, sample, root) != composer::SaveResult::Saved) {
            state.SkipWithError(("save refused: " + composer::rateText({qj->BlackRate, qj->BandRate}) + " " + (messages.boxes.empty() ? std::string() : messages.boxes.front().text)).c_str());
            break;
        }
    }
    // Also reached after a refused save, since break only leaves the loop.
    std::filesystem::remove_all(root);
}
BENCHMARK(WholeSave)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform given in the environment and chooses offscreen only when none is set; it
    // must be set before QGuiApplication is constructed, which reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
