/*
 * Maps a printed result code to a sentence for standard error, using a linear search of one fixed
 * table. The table holds the transfer worker's run results and the shown:: message numbers of the
 * steps before a run. Codes that are not listed get a fixed fallback text.
 */
#include "outside/qvctl/result_words.h"

#include <array>
#include <utility>

namespace qvctl {
namespace {

// The 44 in the type must match the entries listed, and more initialisers would not compile. Each
// code appears once; 108, 109, 112, 114 and 180 are the numbers in qvctl::shown, and 36 is the
// driver's StopResult.
constexpr std::array<std::pair<int, const char*>, 44> Words {{
    {0, "success"},
    {1, "malformed header or command line, a command file that cannot be one, argument too long, or working "
        "folder not entered"},
    {2, "command file missing or empty"},
    {3, "descriptor file cannot be read or written"},
    {4, "copy into or out of the working folder failed, or the text file to send is missing"},
    {5, "a work file of the register's data cannot be opened, written or read, or a receive has no argument"},
    {6, "log file cannot be created, read or written"},
    {7, "logo picture missing, unreadable, of the wrong kind or too large"},
    {12, "conversion: input line too short"},
    {13, "conversion: bad character in a field expression"},
    {14, "conversion: no record for the file type"},
    {15, "conversion: unbalanced parentheses"},
    {21, "end of transmission before any data or inside a file, or call record out of order"},
    {22, "header frame of the wrong length"},
    {23, "header frame without /HDR1/, or register-model check failed"},
    {31, "link status 0x02nn"},
    {32, "link status 0x03nn"},
    {33, "the carrier did not drop in time"},
    {34, "CTS did not come in time"},
    {35, "line-up failed: DSR did not come in time"},
    {36, "stopped"},
    {37, "the register sent end of transmission where an answer was expected"},
    {38, "no answer from the register after all retries"},
    {39, "no data frame in time"},
    {40, "the line is down"},
    {41, "the line is already up with other settings"},
    {49, "log file full"},
    {50, "link failure, such as a system error while writing to the port"},
    {60, "conversion table missing"},
    {62, "conversion table short"},
    {64, "conversion table defective"},
    {66, "character tables of different sizes"},
    {70, "baud index or port number out of range"},
    {71, "serial port cannot be opened"},
    {72, "serial port cannot be set"},
    {74, "the worker's own process cannot be opened"},
    {75, "the caller's process cannot be opened"},
    {76, "the port cannot be handed to the caller"},
    {77, "the dialled line cannot be taken over"},
    {108, "the communication library did not start or its worker ended; see the lines above"},
    {109, "the conversion tables did not load in time"},
    {112, "the line for dialling did not open"},
    {114, "no connection in time"},
    {180, "the modem failed or refused the call"},
}};

} // namespace

std::string resultInWords(int code)
{
    // main calls this once per nonzero result; the first entry whose number matches wins.
    for (const auto& [number, words] : Words) {
        if (number == code)
            return words;
    }
    // Reached for any code not in the table, such as 8 or 100; main prints the number itself
    // before these words, so the code is still shown.
    return "unknown result";
}

} // namespace qvctl
