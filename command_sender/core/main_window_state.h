#pragma once
// What the main window (the command-file editor) keeps beside the shared
// state: whether the text differs from its file, whether the first
// activation has loaded the tables, and its texts from the settings file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace command_sender {

struct MenuTexts {
    std::string title;
    std::vector<std::string> members; // "Member1" up to MemberCnt
};

struct MainWindowState {
    bool Dirty = false;
    bool Activated = false;
    std::int16_t DebugFlag = 0;
    std::string UntitledText;
    std::string caption;
    std::array<MenuTexts, 4> menus; // File, Edit, Dial, Help
    bool dialMenuEnabled = true;
};

} // namespace command_sender
