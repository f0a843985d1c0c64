/*
 * Turns the program's arguments into a CommandLine and a finished batch run into an exit status.
 * parseCommandLine removes the option arguments and joins the rest into the path. isBatchRun
 * decides whether there is a file to send. After the run, batchExitStatus reads sys.outcome and
 * also builds the reason line.
 */
#include "command_sender/core/command_line.h"

#include <algorithm>
#include <vector>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

// Removes the first argument equal to upper, else the first equal to lower.
bool takeOption(std::vector<std::string>& arguments, std::string_view upper, std::string_view lower)
{
    // The upper form is searched through every argument before the lower one, so with "/f" and
    // "/F" both present, "/F" is removed.
    for (auto form : {upper, lower}) {
        auto found = std::find(arguments.begin(), arguments.end(), form);
        if (found != arguments.end()) {
            arguments.erase(found);
            return true;
        }
    }
    return false;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string> arguments)
{
    std::vector<std::string> rest(arguments.begin(), arguments.end());
    CommandLine line;
    // /F and /P are each taken once, and either one makes the run quiet. Arguments "/P", "my",
    // "file.cmd" give path "my file.cmd" with quiet and plainTextConversion set.
    if (takeOption(rest, "/F", "/f"))
        line.quiet = true;
    if (takeOption(rest, "/P", "/p")) {
        line.quiet = true;
        line.plainTextConversion = true;
    }
    std::string joined;
    for (const auto& argument : rest) {
        if (!joined.empty())
            joined += ' ';
        joined += argument;
    }
    line.path = std::string(trimBlanks(joined));
    return line;
}

bool isBatchRun(std::span<const std::string> arguments)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const std::string& argument) { return !trimBlanks(argument).empty(); });
}

int batchExitStatus(const SysSub& sys, std::string& why)
{
    const auto& outcome = sys.outcome;
    // The checks run in order of precedence: an unwritten error file gives 2 even when the last
    // message was TransferDone.
    if (outcome.errorFileFailed) {
        // value_or(-1) prints -1 when no message was recorded.
        why = "error.txt could not be written; the run ended with message " +
              std::to_string(outcome.lastMessage.value_or(-1));
        return ErrorFileNotWritten;
    }
    if (outcome.messageFileMissing) {
        why = "the message file is missing; the run ended with message " +
              std::to_string(outcome.lastMessage.value_or(-1));
        return BatchFailed;
    }
    if (outcome.lastMessage == msg::TransferDone) {
        why.clear();
        return BatchSucceeded;
    }
    why = outcome.lastMessage ? "the run ended with message " + std::to_string(*outcome.lastMessage)
                              : "the run ended without an outcome";
    if (outcome.lastMessage) {
        // The message text and the detail are added only when present, each after the number.
        if (const std::string text = messageTextOnOneLine(sys, *outcome.lastMessage); !text.empty())
            why += " (" + text + ")";
        if (!outcome.lastDetail.empty())
            why += ": " + outcome.lastDetail;
    }
    return BatchFailed;
}

} // namespace command_sender
