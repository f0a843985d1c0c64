// The default settings file of the program folder: every window reads all
// its texts from it without a message, and the sample wizard screens lead to
// command keys that exist.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "command_sender/core/command_files.h"
#include "command_sender/core/command_header.h"
#include "command_sender/core/dial_setting.h"
#include "command_sender/core/dialling.h"
#include "command_sender/core/main_texts.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/serial_settings_form.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/shortcut_book.h"
#include "command_sender/core/status_monitor.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

// Copies the shipped data/Parvane.ini of the source tree into the test folder before each test.
class DefaultSettingsTest : public testing::SenderFixture {
protected:
    void SetUp() override
    {
        // ECR_SOURCE_DIR must name the source tree; without it the test fails at once.
        const char* source = std::getenv("ECR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // Read in binary so the file's CRLF line ends reach the test settings unchanged.
        std::ifstream in(std::filesystem::path(source) / "data" / "Parvane.ini", std::ios::binary);
        ASSERT_TRUE(in);
        writeIni(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::string value(const std::string& section, const std::string& key)
    {
        // An absent key gives an empty string, which the checks below treat as missing.
        return readSetting(sys, section, key, "", MediumBuffer).value_or("");
    }
};

TEST_F(DefaultSettingsTest, EveryWindowReadsAllItsTexts)
{
    MainWindowState window;
    EXPECT_TRUE(LoadMainTexts(sys, window));
    // The shipped file gives the first menu 10 members and the fourth menu only one.
    EXPECT_EQ(window.menus[0].members.size(), 10u);
    EXPECT_EQ(window.menus[3].members, std::vector<std::string>{"About Parvane(&A)"});
    EXPECT_TRUE(window.dialMenuEnabled);

    EXPECT_TRUE(LoadDialerTexts(sys).complete);
    testing::FakePollTimer timer;
    TelePhone phone{sys, library, clock, timer, {}};
    EXPECT_TRUE(phone.load());
    // The shipped dialling settings give a tick limit of 60.
    EXPECT_EQ(phone.TickLimit(), 60);
    ShortCutBook book{sys, {}};
    EXPECT_TRUE(book.LoadShortCutTexts());
    DialSettingForm dialSetting{sys};
    EXPECT_TRUE(dialSetting.LoadDialSettingTexts());
    SerialSettingsForm serial{sys};
    EXPECT_TRUE(serial.LoadInitialTexts());

    sys.CommandFilePath = folder.write("A.CMD", "000001,1,2,0,A.LOG\r\n").string();
    StatusMonitor status{sys, library, clock, timer};
    status.load();
    EXPECT_EQ(status.state().terminalLine, "Terminal No.  =  000001");
    // The streamed text is only evaluated when the expectation fails, so front() is only reached
    // when a box exists.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
}

TEST_F(DefaultSettingsTest, TheSwitchOffJobUsesTheStoredSerialSettings)
{
    ASSERT_TRUE(WriteRegisterOffFile(sys, "Parvane"));
    // Terminal 000000, with the indices and log name taken from the shipped file.
    EXPECT_EQ(temp(), "000000,1,2,1,PARVANE.LOG\r\n/30-00/\r\n");
}

TEST_F(DefaultSettingsTest, EveryWizardPathEndsOnAFinalPageWithACommand)
{
    // Screen 5, for example, is read from the section "Screen 005 Information".
    auto section = [](int screen) { return "Screen " + withLeadingZeros(screen, 3) + " Information"; };
    int paths = 0;
    // Walks from a screen with the sequence codes chosen so far.
    std::function<void(int, std::vector<std::int16_t>, int)> walk = [&](int screen, std::vector<std::int16_t> codes,
                                                                        int depth) {
        // Twelve screens at most, as many as the step history the message names.
        ASSERT_LT(depth, 12) << "the chain is longer than the step history";
        const std::string name = section(screen);
        for (const char* key : {"ItemKind", "MsgLineCnt", "ItemCnt", "CancelButton", "BackButton", "NextButton",
                                "DefaultPos"})
            ASSERT_FALSE(value(name, key).empty()) << name << " " << key;
        const int lines = *toInteger16(value(name, "MsgLineCnt"));
        for (int n = 1; n <= lines; ++n)
            EXPECT_FALSE(value(name, numberedKey("MsgLine", n)).empty()) << name;
        const int items = *toInteger16(value(name, "ItemCnt"));
        for (int n = 1; n <= items; ++n) {
            const std::string item = value(name, numberedKey("Item", n));
            // An item holds at least two commas: the text between the first and the last is the
            // next screen, and the text after the last is the code. Equal positions, including no
            // comma found, mean a malformed item.
            auto first = item.find(',');
            auto last = item.rfind(',');
            ASSERT_NE(first, last) << name << " " << item;
            const int next = *toInteger16(item.substr(first + 1, last - first - 1));
            const int code = *toInteger16(item.substr(last + 1));
            // Next screen -1 ends a path; the sequence codes gathered so far must name an existing
            // command key.
            if (next == -1) {
                ASSERT_EQ(value(name, "ItemKind"), "3") << "a final page is an option page";
                EXPECT_FALSE(value("CmdFile Data Information", commandKeyOf(codes)).empty()) << commandKeyOf(codes);
                ++paths;
                continue;
            }
            // Items with code 1 must also name a file.
            if (code == 1) {
                EXPECT_FALSE(value(name, numberedKey("Item", n) + "FileName").empty()) << name;
            }
            auto nextCodes = codes;
            // The choice on screen 0 adds no sequence code; later screens add their ItemSeqNo.
            if (screen != 0)
                nextCodes.push_back(*toInteger16(value(name, numberedKey("ItemSeqNo", n))));
            walk(next, nextCodes, depth + 1);
        }
    };
    walk(0, {}, 0);
    // The shipped screens lead to eight final items, and screen 0 has DefaultPos -1.
    EXPECT_EQ(paths, 8);
    EXPECT_EQ(value(section(0), "DefaultPos"), "-1");
}

} // namespace
} // namespace command_sender
