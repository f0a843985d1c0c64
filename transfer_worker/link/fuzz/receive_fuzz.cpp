// Fuzz entry of the link's receive path: the bytes from the serial line, the
// most exposed input of the suite. A receiving command runs against the
// simulated register, which sends what the input says.
//
//   byte 0   bits 0-2: the command (20, 21, 50, 90, 99, F0, then 20 again);
//            bit 3: raw line, else frames; bit 4: half duplex
//   rest     pieces separated by LF. Frames: each piece is the data of one
//            frame the register builds (sequence digit and checksum added),
//            or a call record for F0. Raw line: each piece goes out as it
//            stands whenever the worker ends a turn (ENQ, ACK, NAK or the CR
//            of a frame), so the fuzzer writes the frames, checksums and
//            control bytes itself.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "../tests/fake_world.h"
#include "../tests/run_tables.h"
#include "testing/fuzz_scratch.h"
#include "transfer_worker/link/command_file_run.h"
#include "transfer_worker/link/link_frame.h"

namespace {

using namespace transfer_worker::link;

constexpr std::string_view Commands[] = {"/20-00/;PLU", "/21-00/;PLU", "/50-00/;NOTES", "/90-00/;BLOCK",
                                         "/99-00/;MODEL", "/F0-00/;CALLS", "/20-00/;PLU", "/20-00/;PLU"};

std::deque<std::string> piecesOf(std::string_view rest)
{
    std::deque<std::string> pieces;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        pieces.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const transfer_worker::ConversionTables tables = testing::sampleTables();
    const auto folder = ecr_testing::scratchFolder();
    std::filesystem::current_path(folder);
    // A failed run keeps what it received under numbered names; left in
    // place they pile up and each later run tries every taken name first.
    ecr_testing::clearScratchFolder();

    const std::uint8_t choice = data[0];
    const std::string_view command = Commands[choice & 7];
    const bool calls = command.starts_with("/F0");
    const bool raw = (choice & 0x08) != 0;
    const int mode = calls || (choice & 0x10) != 0 ? 0 : 1;
    auto pieces = piecesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    testing::FakeWorld world;
    world.state.manage.peerWindow = 0x77;
    world.peer.fullDuplex = mode != 0;
    if (raw) {
        world.peer.raw = [&world, &pieces](unsigned char byte) {
            if (pieces.empty() || (byte != control::Enq && byte != control::Ack && byte != control::Nak &&
                                   byte != control::Cr))
                return;
            world.peer.send(pieces.front());
            pieces.pop_front();
        };
    } else {
        // A frame the worker refuses is sent again a few times; then the
        // simulated register gives the transfer up, as a real one does.
        if (calls)
            world.peer.calls = pieces;
        else
            world.peer.outgoing = pieces;
    }

    const std::string header = "1,1,0," + std::to_string(mode) + ",RUN\r\n";
    const std::string job = header + std::string(command) + "\r\n";
    const auto file = ecr_testing::writeScratchFile("JOB.CMD", reinterpret_cast<const std::uint8_t*>(job.data()),
                                                     job.size());
    // Call records come until someone stops the run: here a few seconds
    // after the register has sent its last one (it may be brought up again
    // for each block), and after a minute at the latest.
    std::function<void()> stopWhenDone = [&world, &stopWhenDone, quietSince = 0L]() mutable {
        if (!world.peer.calls.empty())
            quietSince = world.now();
        if (world.now() - quietSince >= 5000 || world.now() >= 60'000)
            world.state.manage.abortRequest = 1;
        else
            world.at(world.now() + 500, stopWhenDone);
    };
    if (calls)
        world.at(500, stopWhenDone);
    else
        world.at(60'000, [&world] { world.state.manage.abortRequest = 1; });
    CommandFileRun run {RunEnvironment {world.state, world.clock, world.host, tables, {}, folder, {}}};
    (void)run.run(file.string());
    return 0;
}
