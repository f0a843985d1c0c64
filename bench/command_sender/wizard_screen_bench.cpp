// A wizard list screen of 1,000 items in a settings file of about 260 KB:
// how long reading the screen takes (the Next that shows it), and, for
// comparison, reading the same keys with one read of the file per key.
#include <benchmark/benchmark.h>

#include <string>

#include "command_sender/core/settings.h"
#include "command_sender/core/sys_sub.h"
#include "command_sender/core/wizard_screen.h"
#include "platform/message_box_recorder.h"
#include "platform/profile.h"
#include "testing/temp_folder.h"

namespace {

constexpr int Items = 1000;

// "Screen 001 Information" as a list page of Items entries, each about 260
// bytes, after a few other sections.
void writeSettings(const ecr_testing::TempFolder& folder)
{
    std::string ini = "[Exe Title]\r\nTitle=Parvane\r\n[Parvane Etc]\r\nTextConv=0\r\n";
    ini += "[Screen 001 Information]\r\nItemKind=2\r\nMsgLineCnt=0\r\nItemCnt=" + std::to_string(Items) +
           "\r\nCancelButton=Cancel\r\nBackButton=< Back\r\nNextButton=Next >\r\n";
    for (int n = 1; n <= Items; ++n)
        ini += command_sender::numberedKey("Item", n) + "=Receive the file of list entry " + std::to_string(n) + " " +
               std::string(210, 'x') + ",2,0\r\n";
    folder.write("Parvane.ini", ini);
}

void WizardListScreenOf1000Items(benchmark::State& state)
{
    ecr_testing::TempFolder folder;
    writeSettings(folder);
    platform::MessageBoxRecorder boxes;
    auto sys = command_sender::makeSysSub(folder.path(), folder / "cmd.tmp");
    for (auto _ : state) {
        // Each Next reads the screen from a program that has not cached it yet.
        sys.settingsFile = {};
        auto read = command_sender::readWizardScreen(sys, 1);
        if (!read.screen || read.screen->items.size() != Items)
            state.SkipWithError(("the screen did not read whole: " + read.error.key + " " + read.error.description).c_str());
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(WizardListScreenOf1000Items)->Unit(benchmark::kMillisecond);

// The same 1,000 item keys, the file read and split again for each one.
void OneFileReadPerKey(benchmark::State& state)
{
    ecr_testing::TempFolder folder;
    writeSettings(folder);
    const auto file = folder / "Parvane.ini";
    for (auto _ : state) {
        std::size_t total = 0;
        for (int n = 1; n <= Items; ++n)
            total += platform::readProfileString(file, "Screen 001 Information", command_sender::numberedKey("Item", n)).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(OneFileReadPerKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
