// Fuzz entry of the message file reader: the input is "msgdat/message.dat".
// Every record it holds, the ones around it and the numbers 0 and below are
// shown through a recording message box.
#include <cstddef>
#include <cstdint>
#include <string>

#include "command_sender/core/show_message.h"
#include "platform/message_box_recorder.h"
#include "testing/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = ecr_testing::writeScratchFile("msgdat/message.dat", data, size);
    const auto folder = file.parent_path().parent_path();
    command_sender::SysSub sys = command_sender::makeSysSub(folder, folder / "cmd.tmp");
    sys.ShowMessages = true;

    platform::MessageBoxRecorder boxes;
    const int records = static_cast<int>(size / command_sender::MessageRecord::Size) + 2;
    for (int number = -1; number <= records; ++number) {
        const int style = number & 0x7;
        const int answer = command_sender::ShowMessage(sys, number, style, 0, "fuzz", "suffix");
        if (answer == command_sender::MessageFileMissing && size > 0)
            __builtin_trap(); // a file that exists with content is never missing
    }
    for (const auto& box : boxes.boxes)
        if (box.text.find('\0') != std::string::npos)
            __builtin_trap(); // a record's text ends at its first NUL
    return 0;
}
