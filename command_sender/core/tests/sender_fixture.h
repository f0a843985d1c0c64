#pragma once
// A program folder for one test: settings file, a message file whose record n
// reads "message n", the temporary command file in a private folder, every
// message box recorded, and a log shared by the fake library and clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_sender/core/sys_sub.h"
#include "command_sender/core/testing/fake_qv_library.h"
#include "command_sender/core/testing/manual_clock.h"
#include "platform/message_box_recorder.h"
#include "testing/temp_folder.h"

namespace command_sender::testing {

// The 128 bytes of one message record: text (NUL-padded unless it fills the
// 120 bytes), the style little-endian, 6 unused bytes.
inline std::string messageRecordBytes(std::string_view text, std::int16_t style)
{
    std::string record(128, '\0');
    record.replace(0, std::min<std::size_t>(text.size(), 120), text.substr(0, 120));
    auto bits = static_cast<std::uint16_t>(style);
    record[120] = static_cast<char>(bits & 0xFF);
    record[121] = static_cast<char>(bits >> 8);
    return record;
}

// Records 1 to count: those in texts as given, the others 120 blanks.
inline std::string messageFileBytes(const std::map<int, std::pair<std::string, std::int16_t>>& texts, int count)
{
    std::string file;
    for (int n = 1; n <= count; ++n) {
        auto found = texts.find(n);
        file += found == texts.end() ? messageRecordBytes(std::string(120, ' '), 0)
                                     : messageRecordBytes(found->second.first, found->second.second);
    }
    return file;
}

class SenderFixture : public ::testing::Test {
protected:
    SenderFixture()
    {
        sys = makeSysSub(folder.path(), folder / "run" / "cmd.tmp");
        std::filesystem::create_directories(folder / "run");
        std::map<int, std::pair<std::string, std::int16_t>> texts;
        for (int n = 1; n <= 180; ++n)
            texts[n] = {"message " + std::to_string(n), 0};
        folder.write("msgdat/message.dat", messageFileBytes(texts, 180));
        sys.ShowMessages = true;
    }

    void writeIni(std::string_view content) { folder.write("Parvane.ini", content); }
    std::string ini() const { return folder.read("Parvane.ini"); }
    std::string temp() const { return folder.read("run/cmd.tmp"); }
    bool tempExists() const { return std::filesystem::exists(folder / "run" / "cmd.tmp"); }

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    ecr_testing::TempFolder folder;
    SysSub sys;
    platform::MessageBoxRecorder boxes;
    std::vector<std::string> calls;
    FakeQvLibrary library{calls};
    ManualClock clock{calls};
};

} // namespace command_sender::testing
