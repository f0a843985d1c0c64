// Fuzz entry of the command wizard's screen reader: the input is the
// settings file. The wizard's own settings are read, then every screen
// reachable from screen 0 (as the Next and list choices lead), with its
// default position and the sequence code of each item.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>

#include "command_sender/core/wizard_screen.h"
#include "testing/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = ecr_testing::writeScratchFile("Parvane.ini", data, size);
    const command_sender::SysSub sys = command_sender::makeSysSub(file.parent_path(), file.parent_path() / "cmd.tmp");

    // The readers' answers are not checked where any answer is fair: only a
    // crash, a hang or an overrun is a finding.
    (void)command_sender::readWizardInfo(sys);
    std::deque<std::int16_t> pending {0};
    std::set<std::int16_t> seen;
    // A bound on the walk keeps one input quick; the fuzzer finds the rest.
    while (!pending.empty() && seen.size() < 32) {
        const std::int16_t number = pending.front();
        pending.pop_front();
        if (!seen.insert(number).second)
            continue;
        const auto result = command_sender::readWizardScreen(sys, number);
        (void)command_sender::readDefaultPosition(sys, number);
        if (!result.screen) {
            if (result.error.section.empty())
                __builtin_trap(); // a failure must name where it is
            continue;
        }
        const auto& screen = *result.screen;
        if (screen.messageLines.size() > command_sender::MessageLineCount)
            __builtin_trap();
        for (std::size_t position = 0; position < screen.items.size(); ++position) {
            (void)command_sender::readItemSequence(sys, number, static_cast<int>(position) + 1);
            (void)command_sender::parseInputLimit(screen.items[position].inputLimit);
            if (screen.items[position].next > 0)
                pending.push_back(screen.items[position].next);
        }
    }
    return 0;
}
