#include "command_sender/core/command_line.h"

#include <algorithm>
#include <vector>

#include "command_sender/core/numbers.h"

namespace parvane {
namespace {

// Removes the first argument equal to upper, else the first equal to lower.
bool takeOption(std::vector<std::string>& arguments, std::string_view upper, std::string_view lower)
{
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

} // namespace parvane
