#pragma once
// A run killed after its logo reached the outbox but before its verdict
// line leaves the logo sent with nothing in the log to say so, and the
// caller, which saw the run fail, tries again. So the start line names the
// outbox file the run is to make, and a run whose log ends with such a
// start line (the run before it never ended) looks there first: the same
// logo already in that file was sent, and is not sent a second time.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dravik {

// "logo-NNNN.cnv" for number.
std::string outboxName(int number);

// The number of an outbox name of that form; nothing for any other name.
std::optional<int> outboxNumber(std::string_view name);

// The start line's text for command, naming the outbox file the run makes.
std::string startText(const std::string& command, const std::string& outboxFile);

// The outbox file named by the last line of log when that line is the
// start of a run with no line after it; nothing otherwise (no log, a last
// line that is a verdict or names no outbox file).
std::optional<std::string> outboxOfUnfinishedRun(const std::filesystem::path& log);

} // namespace dravik
