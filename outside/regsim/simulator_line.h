#pragma once
// The simulator's end of the register line: bytes both ways and the modem
// lines, seen from the register (or modem) side. The real one is PtyLine.
#include <cstddef>
#include <cstdint>
#include <span>

namespace regsim {

class SimulatorLine {
public:
    virtual ~SimulatorLine() = default;
    // Waits at most milliseconds for bytes, then reads what arrived (at most
    // buffer.size()); 0 when nothing did.
    virtual std::size_t read(std::span<unsigned char> buffer, int milliseconds) = 0;
    // Writes what the line takes, waiting at most milliseconds for room.
    virtual std::size_t write(std::span<const unsigned char> bytes, int milliseconds) = 0;
    // The port user's output lines: platform::modem::Dtr, Rts.
    virtual std::uint32_t userLines() = 0;
    // Switches the simulator's lines (platform::modem::Cts, Carrier, Dsr).
    virtual void setLines(std::uint32_t bits, bool on) = 0;
};

} // namespace regsim
