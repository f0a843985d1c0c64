/*
 * Reads the main window's texts from the settings file in a fixed order: the debug flag, the
 * program title, each menu's title and member count, then every member, then the two file-dialog
 * filters and the untitled-document text. Any step that fails returns false at once, so no later
 * key is read, while values already stored stay set. The caption becomes the bare title as soon as
 * that is read, and the require helper passes window.caption on every later call. The caption
 * gains " - " and the untitled text only after every key has been read.
 */
#include "command_sender/core/main_texts.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "platform/dos_path.h"

namespace command_sender {
namespace {

constexpr std::string_view EtcSection = "Parvane Etc";

struct MenuKeys {
    const char* section;
    const char* title;
    const char* count;
};
constexpr MenuKeys Menus[] = {{"Menu1 Caption", "File(&F)", "10"},
                              {"Menu2 Caption", "Edit(&E)", "6"},
                              {"Menu3 Caption", "Dial(&D)", "2"},
                              {"Menu4 Caption", "Help(&H)", "6"}};

} // namespace

FlaggedText splitFlaggedText(std::string_view value)
{
    // Only the first comma splits the value. "Dial(&D),10" is disabled because a '0' anywhere
    // after that comma counts. "A,1,2" gives caption "A" and stays enabled. A value with no comma
    // is wholly the caption and enabled.
    auto comma = value.find(',');
    if (comma == std::string_view::npos)
        return {std::string(value), true};
    return {std::string(value.substr(0, comma)), value.substr(comma + 1).find('0') == std::string_view::npos};
}

std::string documentCaption(const SysSub& sys, const MainWindowState& window)
{
    // An empty DocumentPath means no file is open, so the untitled text stands in for the file
    // name.
    std::string part = sys.DocumentPath.empty() ? window.UntitledText
                                                : std::string(platform::dos_path::lastComponent(sys.DocumentPath));
    return sys.ExeTitle + " - " + part;
}

bool LoadMainTexts(SysSub& sys, MainWindowState& window)
{
    auto runtimeFailure = [&](const platform::Error& error) {
        showPlainMessage(sys, msg::RuntimeError, window.caption, error.message);
        return false;
    };
    auto require = [&](std::string_view section, std::string_view key, std::string_view defaultValue) {
        return requireSetting(sys, section, key, defaultValue, SmallBuffer, window.caption);
    };

    // Reset first, so a flag from an earlier load never survives when readSetting gives nothing.
    // This key goes through readSetting, not through require.
    window.DebugFlag = 0;
    if (auto flag = readSetting(sys, EtcSection, "DebugFlg", "0", SmallBuffer)) {
        auto value = toInteger16(*flag);
        // A flag that is no number shows message 0 with the conversion's description, "Type
        // mismatch" or "Overflow", and stops the load.
        if (!value)
            return runtimeFailure(value.error());
        window.DebugFlag = *value;
    }
    auto exeTitle = require("Exe Title", "Title", "PARVANE ");
    if (!exeTitle)
        return false;
    sys.ExeTitle = *exeTitle;
    window.caption = sys.ExeTitle;

    for (std::size_t m = 0; m < std::size(Menus); ++m) {
        auto& menu = window.menus[m];
        auto title = require(Menus[m].section, "Title", Menus[m].title);
        if (!title)
            return false;
        // Index 2 is the Dial entry of Menus. Only its title may carry the enabled flag.
        if (m == 2) {
            auto flagged = splitFlaggedText(*title);
            menu.title = flagged.caption;
            window.dialMenuEnabled = flagged.enabled;
        } else {
            menu.title = *title;
        }
        auto countText = require(Menus[m].section, "MemberCnt", Menus[m].count);
        if (!countText)
            return false;
        auto count = toInteger16(*countText);
        if (!count)
            return runtimeFailure(count.error());
        // Cleared so a second load replaces the members instead of appending to them. A count of 0
        // or below leaves the list empty.
        menu.members.clear();
        for (int k = 1; k <= *count; ++k) {
            // The keys run "Member1" to "MemberN", each with an empty default.
            auto member = require(Menus[m].section, "Member" + std::to_string(k), "");
            if (!member)
                return false;
            menu.members.push_back(*member);
        }
    }
    auto allFilter = require(EtcSection, "AllFilter", "All|*.*");
    if (!allFilter)
        return false;
    sys.AllFilterText = *allFilter;
    auto commandFilter = require(EtcSection, "CommandFilter", "cmd|*.cmd");
    if (!commandFilter)
        return false;
    sys.CommandFilterText = *commandFilter;
    auto untitled = require(EtcSection, "TitleNoName", "Untitled");
    if (!untitled)
        return false;
    window.UntitledText = *untitled;
    window.caption = sys.ExeTitle + " - " + window.UntitledText;
    return true;
}

} // namespace command_sender
