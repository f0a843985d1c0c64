#pragma once
// The register's (or modem's) side of the line as the register's dialogue
// uses it: bytes in and out at the line's pace, and the modem lines kept in
// step with the port's user all the while.
//
// The lines, as a cable and a register would show them:
//  - DSR follows the user's DTR (the register answers when spoken to);
//  - CTS follows the user's RTS;
//  - the carrier: on a dialled line it is the call; on a direct line it
//    comes with DSR and stays on while DTR is on for a user in full duplex,
//    who holds RTS on when DTR comes or raises it right after DSR; a user
//    whose RTS is still off when FullDuplexWindow has passed since DTR is
//    in half duplex (it raises RTS only to send and must find the carrier
//    off), and the carrier drops; the call records of command F0 switch it
//    themselves.
// With --modem, the port is a Hayes modem while no call stands: it answers
// "AT" commands and connects on "ATD"; dropping DTR ends the call.
//
// Every wait services the lines at least every 2 ms. When the line goes
// down under the dialogue (DTR dropped, or a fault dropped it), the waits
// throw LineDropped; when the simulator is asked to end, Stopping.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "outside/regsim/regsim_options.h"
#include "outside/regsim/simulator_line.h"
#include "outside/regsim/transcript.h"

namespace regsim {

struct LineDropped {};
struct Stopping {};

// Keeps one direction of the line at its byte rate (10 bits a byte). Each
// byte is scheduled from the moment it was ready to go, so a simulator that
// wakes late delivers the bytes it owes at once instead of shifting the rest
// of the schedule: the line loses no time to a busy machine.
class Pacer {
public:
    using Clock = std::chrono::steady_clock;
    explicit Pacer(int baud);
    bool paced() const { return m_byteTime.count() != 0; }
    // When a byte that was ready at ready has crossed the line: one byte
    // time after the later of ready and the end of the byte before it.
    // Clock::time_point::min() without pacing.
    Clock::time_point schedule(Clock::time_point ready);

private:
    std::chrono::nanoseconds m_byteTime {0};
    Clock::time_point m_lineFree {};
};

class RegisterPort {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto FullDuplexWindow = std::chrono::milliseconds(500);

    RegisterPort(SimulatorLine& line, Transcript& transcript, const Options& options, const std::atomic<bool>& stop);

    // Waits until the line is up: DTR on, and on a modem a call connected.
    void waitForLineUp();
    // The next byte; nothing when none came before limit (none: no limit).
    std::optional<unsigned char> readByte(std::optional<std::chrono::milliseconds> limit);
    void write(std::string_view bytes);
    // Waits, keeping the lines serviced.
    void pause(std::chrono::milliseconds time);
    // Waits until the user's RTS is on (or off).
    void waitForRts(bool on);
    // The carrier for call records (command F0).
    void holdCarrier(bool on);
    // A fault: the line drops (DSR and carrier, or the modem's call) until
    // the user drops DTR.
    void dropLine();
    // A fault of a direct line: the carrier drops until the user drops DTR,
    // DSR staying on.
    void dropCarrier();

private:
    void service(int milliseconds);
    // Bytes from the user: modem commands in command mode, else input.
    void take(std::span<const unsigned char> bytes, Clock::time_point readAt);
    // Takes what has arrived and not been read yet.
    void takePending();
    // Follows the user's output lines as sampled in user.
    void followUserLines(std::uint32_t user);
    void updateCarrier();
    void serveModemCommands();
    void modemCommand(const std::string& command);
    void reply(std::string_view text);
    void check() const;

    SimulatorLine& m_line;
    Transcript& m_transcript;
    const Options& m_options;
    const std::atomic<bool>& m_stop;
    Pacer m_inPace;
    Pacer m_outPace;
    struct InputByte {
        unsigned char byte;
        Clock::time_point arrival; // when it has crossed the line
    };
    std::deque<InputByte> m_input;
    std::string m_command; // a modem command being typed

    bool m_dtr = false;
    bool m_rts = false;
    Clock::time_point m_dtrSince {};
    enum class Duplex { Unknown, Full, Half };
    Duplex m_duplex = Duplex::Unknown;
    bool m_online = false;  // a modem call stands
    bool m_dropped = false; // a fault dropped the line until DTR cycles
    bool m_carrierDropped = false; // a fault dropped the carrier until DTR cycles
    bool m_holdCarrier = false;
    bool m_up = false;      // the line is up for the dialogue
};

} // namespace regsim
