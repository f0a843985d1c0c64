/*
 * Drives the serial settings, dial setting and about windows as a user does, then checks what
 * lands in the settings file, which it reads back as raw text through the fixture's ini(). The
 * value helper pulls one key's text from after a section header. removeSection cuts a section out
 * so a window starts with nothing stored. Each settings test clicks options, presses OK or Cancel
 * and compares the file text, and the about test checks the formatted version line.
 */
#include <QPushButton>
#include <QRadioButton>

#include "command_sender/app/about_window.h"
#include "command_sender/app/dial_setting_window.h"
#include "command_sender/app/serial_settings_window.h"
#include "command_sender/app/tests/app_fixture.h"
#include "ecr_version.h"
#include "platform/profile.h"

namespace command_sender::app {
namespace {

using testing::AppFixture;

// A radio button reacts only to a click on its indicator or text.
void clickOption(QAbstractButton& option)
{
    // A point six pixels in from the left edge and halfway down lands on the round indicator.
    QTest::mouseClick(&option, Qt::LeftButton, {}, QPoint(6, option.height() / 2));
}

class SettingsWindowsTest : public AppFixture {
protected:
    // Returns the text after the first "key=" found past the section header, up to the line end.
    // The two marker strings make a failed lookup read plainly in the expectation output.
    std::string value(const char* section, const char* key)
    {
        std::string ini = this->ini();
        const std::string marker = std::string(key) + "=";
        auto at = ini.find("[" + std::string(section) + "]");
        if (at == std::string::npos)
            return "<no section>";
        at = ini.find(marker, at);
        if (at == std::string::npos)
            return "<no key>";
        at += marker.size();
        // Stopping at either CR or LF keeps a CRLF line end out of the value; with no line end,
        // the rest of the file is taken.
        auto end = ini.find_first_of("\r\n", at);
        return ini.substr(at, end - at);
    }
    void removeSection(const std::string& section)
    {
        std::string ini = this->ini();
        auto at = ini.find("[" + section + "]");
        // The cut runs from the header through the newline before the next "[" header, so the
        // following section keeps its own first line.
        auto end = ini.find("\n[", at + 1);
        ini.erase(at, end - at + 1);
        writeIni(ini);
    }
};

TEST_F(SettingsWindowsTest, SerialSettingsWithoutStoredIndexesSelectOneAndOkWritesThem)
{
    // With the section gone, every group falls back to its option 1.
    removeSection("Serial Port Information");
    SerialSettingsWindow window(sys);
    EXPECT_EQ(window.windowTitle(), "Initial");
    EXPECT_TRUE(window.option(SerialGroup::Duplex, 1).isChecked());
    EXPECT_TRUE(window.option(SerialGroup::ComPort, 1).isChecked());
    EXPECT_TRUE(window.option(SerialGroup::DataRate, 1).isChecked());
    EXPECT_TRUE(window.option(SerialGroup::PluText, 1).isChecked());
    EXPECT_EQ(window.option(SerialGroup::DataRate, 4).text(), "1200bps");

    window.show();
    clickOption(window.option(SerialGroup::DataRate, 3));
    clickOption(window.option(SerialGroup::Duplex, 0));
    QTest::mouseClick(&window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Duplex and COM port values come back padded with blanks to 32 characters, while data rate
    // and PLU text come back bare.
    EXPECT_EQ(value("Serial Port Information", "DuplexTypeIdx"), "0" + std::string(31, ' '));
    EXPECT_EQ(value("Serial Port Information", "ComPortIdx"), "1" + std::string(31, ' '));
    EXPECT_EQ(value("Serial Port Information", "DataRateIdx"), "3");
    EXPECT_EQ(value("Serial Port Information", "PLUTextIdx"), "1");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsWindowsTest, SerialSettingsCancelWritesNothingAndFlagsDisableOptions)
{
    // Data rate index 4 stored together with DataRateName05 carrying flag 0 leaves option 4
    // selected but greyed out.
    ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, "Serial Port Information", "DataRateIdx", "4"));
    ASSERT_TRUE(
        platform::writeProfileString(sys.IniFilePath, "Initial Screen Information", "DataRateName05", "1200bps,0"));
    // The file is snapshotted before the window opens, so Cancel must leave it byte for byte as it
    // was, even after a click.
    const std::string before = this->ini();
    SerialSettingsWindow window(sys);
    EXPECT_FALSE(window.option(SerialGroup::DataRate, 4).isEnabled());
    EXPECT_TRUE(window.option(SerialGroup::DataRate, 4).isChecked());
    window.show();
    clickOption(window.option(SerialGroup::DataRate, 0));
    QTest::mouseClick(&window.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(this->ini(), before);
}

TEST_F(SettingsWindowsTest, DialSettingWritesOnlyAChangedChoice)
{
    {
        DialSettingWindow window(sys);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Dial Setting");
        EXPECT_TRUE(window.tone().isChecked());
        const std::string before = this->ini();
        // OK on the untouched Tone choice must not rewrite the file.
        QTest::mouseClick(&window.okButton(), Qt::LeftButton);
        EXPECT_EQ(this->ini(), before);
    }

    DialSettingWindow again(sys);
    again.show();
    clickOption(again.pulse());
    EXPECT_TRUE(again.pulse().isChecked());
    QTest::mouseClick(&again.okButton(), Qt::LeftButton);
    EXPECT_EQ(value("Dial Setting Information", "DialSetting"), "1" + std::string(31, ' '));
}

TEST_F(SettingsWindowsTest, AboutShowsTheVersionLine)
{
    AboutWindow window(sys);
    // The numbers are the build's own; the wording and layout are what a
    // user reads.
    const std::string number = std::to_string(ECR_VERSION_MAJOR) + "." + std::to_string(ECR_VERSION_MINOR) + "." +
                               std::to_string(ECR_VERSION_PATCH);
    EXPECT_EQ(window.versionText().toStdString(), "Version " + number);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    VersionInfo info;
    info.major = 1;
    info.minor = 1;
    info.revision = 0;
    // The parts are joined with dots after the label and a space, with no padding: 12, 1 and 305
    // give 12.1.305.
    EXPECT_EQ(versionLine("Version", info), "Version 1.1.0");
    info.major = 12;
    info.revision = 305;
    EXPECT_EQ(versionLine("Ver.", info), "Ver. 12.1.305");
}

} // namespace
} // namespace command_sender::app
