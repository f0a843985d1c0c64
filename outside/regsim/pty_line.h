#pragma once
// A pseudo-terminal as the register line: the simulator holds the master
// side; the slave device is the serial port the suite opens (ECR_COM1 and
// so on name it). A pseudo-terminal has no modem lines, so the simulator
// creates the slave's virtual-lines block and plays them there.
//
// The simulator keeps the slave open itself, in raw mode: bytes then wait
// for the port's user instead of being lost or echoed, and the master never
// sees a hang-up when the port's user closes the device.
#include <chrono>
#include <filesystem>
#include <optional>

#include "outside/regsim/simulator_line.h"
#include "platform/result.h"
#include "platform/unique_fd.h"
#include "platform/virtual_lines.h"

namespace regsim {

class PtyLine final : public SimulatorLine {
public:
    static platform::Result<std::unique_ptr<PtyLine>> create();

    const std::filesystem::path& slavePath() const { return m_slavePath; }

    std::size_t read(std::span<unsigned char> buffer, int milliseconds) override;
    std::size_t write(std::span<const unsigned char> bytes, int milliseconds) override;
    std::uint32_t userLines() override;
    void setLines(std::uint32_t bits, bool on) override;

private:
    PtyLine(platform::UniqueFd master, platform::UniqueFd slave, std::filesystem::path slavePath,
            platform::VirtualLines lines);
    // A user that died with the line in exclusive mode cannot clear it, and
    // the simulator's own descriptor keeps the device and its flag alive:
    // once no other process holds the device, the flag is cleared.
    void releaseAbandonedLine();
    bool heldByAnotherProcess() const;

    // The lines block is declared last, so its name goes before the slave
    // and the master close: once the master is closed its number can be
    // handed to a new pseudo-terminal at once, which must not find this
    // simulator's lines under its name. Whoever opened the block keeps its
    // mapping until it closes the port.
    std::filesystem::path m_slavePath;
    platform::UniqueFd m_master;
    platform::UniqueFd m_slave;
    platform::VirtualLines m_lines;
    std::chrono::steady_clock::time_point m_nextHolderLook {};
};

} // namespace regsim
