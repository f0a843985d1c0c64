#pragma once
// Modem lines for a pseudo-terminal, which has none of its own.
//
// Whoever holds the master side of a pseudo-terminal (a register or modem
// simulator) creates the block "lines.<name>" of the user's named objects
// (a file of the runtime folder, see named_objects.h), where <name> is the
// slave device's path below /dev/ with "/" replaced by "-" (/dev/pts/7 ->
// lines.pts-7), mode 0600, 8 bytes: two little-endian 32-bit words holding
// Linux TIOCM_* bits, each read and written atomically.
//   word 0, written by the port's user: TIOCM_DTR, TIOCM_RTS;
//   word 1, written by the simulator:   TIOCM_CTS, TIOCM_CAR, TIOCM_DSR.
// Simulator and port user meet when they share the runtime folder. The
// block has no mutex: readers and writers never need a lock.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/named_objects.h"
#include "platform/result.h"

namespace platform {

// "lines.pts-7" for "/dev/pts/7"; empty for a path outside /dev.
std::string virtualLinesName(const std::filesystem::path& slaveDevice);

class VirtualLines {
public:
    // For the simulator: creates the block (replacing a stale one), all off.
    static Result<VirtualLines> create(const std::filesystem::path& slaveDevice);
    // For the port's user: opens an existing block of this user.
    static Result<VirtualLines> open(const std::filesystem::path& slaveDevice);

    // Word 0: the user's output lines (DTR, RTS).
    std::uint32_t userLines() const;
    void setUserLines(std::uint32_t bits, bool on);
    // Word 1: the simulator's lines (CTS, CAR, DSR).
    std::uint32_t simulatorLines() const;
    void setSimulatorLines(std::uint32_t bits, bool on);

private:
    explicit VirtualLines(SharedMemory block) : m_block(std::move(block)) {}
    std::uint32_t* word(int index) const;

    SharedMemory m_block;
};

} // namespace platform
