/*
 * Turns the simulator's arguments into Options. Flags stand alone, and every other option takes
 * the next argument as its value. Fault texts go through parseFault and counts through number, and
 * any rejection becomes a usage error with code 2.
 */
#include "outside/regsim/regsim_options.h"

#include <array>
#include <charconv>
#include <utility>

namespace regsim {
namespace {

// The whole text must parse and lie within the inclusive range, so "12x", "" and "-1" with minimum
// 0 all give nullopt.
std::optional<int> number(const std::string& text, int minimum, int maximum)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

platform::Error usage(const std::string& message)
{
    return platform::Error{2, message, 0};
}

} // namespace

std::optional<Fault> parseFault(const std::string& text)
{
    static constexpr std::array<std::pair<const char*, FaultKind>, 9> Kinds {{
        {"silence", FaultKind::Silence},
        {"nak", FaultKind::Nak},
        {"badsum", FaultKind::BadSum},
        {"garble", FaultKind::Garble},
        {"repeat", FaultKind::Repeat},
        {"eot", FaultKind::Eot},
        {"drop", FaultKind::Drop},
        {"carrier", FaultKind::Carrier},
        {"hold", FaultKind::Hold},
    }};
    const auto at = text.find('@');
    // With no '@', substr from 0 to npos takes the whole text as the name.
    const std::string name = text.substr(0, at);
    for (const auto& [kindName, kind] : Kinds) {
        if (name != kindName)
            continue;
        if (at == std::string::npos)
            return Fault{kind, kind == FaultKind::Silence ? 0 : 1};
        // "nak@" or "nak@x" gives nullopt rather than a default.
        auto count = number(text.substr(at + 1), 0, 1000000);
        if (!count)
            return std::nullopt;
        return Fault{kind, *count};
    }
    // An unknown kind name.
    return std::nullopt;
}

platform::Result<Options> parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--modem") {
            options.modem = true;
            continue;
        }
        if (argument == "--counted") {
            options.counted = true;
            continue;
        }
        if (argument == "--exit-with-parent") {
            options.exitWithParent = true;
            continue;
        }
        // Reached by every non-flag argument, so a last argument that names no flag is reported as
        // unknown or missing its value.
        if (i + 1 >= arguments.size())
            return usage("unknown option or missing value: " + argument);
        // ++i consumes the value, so the loop's own ++i moves past it.
        const std::string& value = arguments[++i];
        if (argument == "--transcript") {
            options.transcript = value;
        } else if (argument == "--dial-reply") {
            options.dialReply = value;
        } else if (argument == "--model") {
            options.model = value;
        } else if (argument == "--fault") {
            auto fault = parseFault(value);
            // Faults accumulate; any option given twice keeps its last value.
            if (!fault)
                return usage("unknown fault: " + value);
            options.faults.push_back(*fault);
        } else {
            const bool baud = argument == "--baud";
            const bool records = argument == "--records";
            const bool calls = argument == "--calls";
            const bool fields = argument == "--fields";
            if (!baud && !records && !calls && !fields)
                return usage("unknown option: " + argument);
            auto count = number(value, 0, 1000000);
            // fields must be 16 or 80, and baud must be 0 (no pacing) or at least 50, so "--baud
            // 30" is rejected.
            if (!count || (fields && *count != 16 && *count != 80) || (baud && *count != 0 && *count < 50))
                return usage("bad value for " + argument + ": " + value);
            (baud ? options.baud : records ? options.records : calls ? options.calls : options.fields) = *count;
        }
    }
    return options;
}

} // namespace regsim
