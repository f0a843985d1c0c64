/*
 * Judges modem replies line by line. feed gathers bytes until CR or LF, and verdictOfReplyLine
 * matches the trimmed line against the deciding replies. The first match fixes the verdict until
 * reset.
 */
#include "outside/qv_dll/modem_replies.h"

#include <array>
#include <utility>

namespace qv_dll {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool startsWithWord(std::string_view line, std::string_view word)
{
    // Matches a whole leading word: "CONNECT 9600" counts as CONNECT, but "CONNECTED" does not.
    return line.substr(0, word.size()) == word && (line.size() == word.size() || line[word.size()] == ' ');
}

} // namespace

std::int32_t verdictOfReplyLine(std::string_view line)
{
    static constexpr std::array<std::pair<std::string_view, std::int32_t>, 7> Replies {{
        {"CONNECT", connect_result::Connected},
        {"NO CARRIER", connect_result::NoCarrier},
        {"BUSY", connect_result::Busy},
        {"ERROR", connect_result::Error},
        {"NO DIALTONE", connect_result::NoDialtone},
        {"NO DIAL TONE", connect_result::NoDialtone},
        {"NO ANSWER", connect_result::NoAnswer},
    }};
    const std::string_view reply = trimmed(line);
    for (const auto& [text, verdict] : Replies) {
        if (startsWithWord(reply, text))
            return verdict;
    }
    return connect_result::Waiting;
}

std::int32_t ModemReplies::feed(std::string_view bytes)
{
    for (const char c : bytes) {
        // Once a verdict is fixed, the remaining bytes are not looked at.
        if (m_verdict != connect_result::Waiting)
            break;
        // A CR LF pair leaves an empty line between the two bytes, which trims to nothing and
        // stays Waiting.
        if (c == '\r' || c == '\n') {
            if (!m_overlong)
                m_verdict = verdictOfReplyLine(m_line);
            m_line.clear();
            m_overlong = false;
        } else if (m_line.size() < MaxLineLength) {
            m_line.push_back(c);
        } else {
            // The 257th character empties the buffer. Later characters gather again, but the line
            // end discards them unjudged, so a 300-character line never counts.
            m_line.clear();
            m_overlong = true;
        }
    }
    return m_verdict;
}

void ModemReplies::reset()
{
    m_line.clear();
    m_overlong = false;
    m_verdict = connect_result::Waiting;
}

} // namespace qv_dll
