#pragma once
// The simulator's command line:
//
//   regsim [--transcript FILE] [--modem] [--dial-reply TEXT] [--baud RATE]
//          [--fault KIND[@N]]... [--records N] [--calls N] [--model NAME]
//          [--fields 16|80] [--counted] [--exit-with-parent]
//
// --transcript  write one line per event of the line to FILE
// --modem       put a Hayes modem in front of the register: AT commands are
//               answered "OK", ATD connects ("CONNECT 9600", or the text of
//               --dial-reply such as "BUSY"); dropping DTR ends the call
// --baud        pace the line at RATE bit/s (10 bits a byte) in both directions
// --fault       a scripted fault, counted in frames (see FaultKind); N is 1
//               when not given; may be given several times
// --records     records of the data file the register sends for 20 and 21
// --calls       play N blocks of call records (command F0) instead of the
//               command dialogue
// --model       the model name the register reports to command 99
// --fields      the field count of the register's descriptors
// --counted     the data file of 20 and 21 is the counted file of file type
//               160 (see register_content.h) in place of the sample file
// --exit-with-parent  end when the process that started the simulator ends
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace regsim {

enum class FaultKind {
    Silence, // from the Nth frame received (0: from the start) the register answers nothing
    Nak,     // NAK for every frame from the Nth received on
    BadSum,  // the Nth frame sent carries a wrong checksum every time it is sent
    Garble,  // the Nth frame sent carries a wrong checksum the first time only
    Repeat,  // the Nth frame sent goes out twice
    Eot,     // EOT in place of the ACK of the Nth frame received
    Drop,    // at the Nth frame received the line drops (DSR and carrier, or the modem's carrier)
    Carrier, // at the Nth frame received the carrier drops, DSR staying on (a direct line)
    Hold,    // command F0: the Nth call record never ends, the carrier held and nothing sent
};

struct Fault {
    FaultKind kind = FaultKind::Silence;
    int at = 1;
};

struct Options {
    std::string transcript;
    bool modem = false;
    std::string dialReply = "CONNECT 9600";
    int baud = 0; // 0: no pacing
    std::vector<Fault> faults;
    int records = 3;
    int calls = 0;
    std::string model = "Kestrin";
    int fields = 80;
    bool counted = false;
    bool exitWithParent = false;
};

// Parses the arguments after the program name. Error code 2 with a message
// for a person on a bad argument.
platform::Result<Options> parseOptions(const std::vector<std::string>& arguments);

// "silence", "nak", ... with an optional "@N".
std::optional<Fault> parseFault(const std::string& text);

} // namespace regsim
