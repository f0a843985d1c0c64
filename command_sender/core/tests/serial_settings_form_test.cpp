/*
 * Tests the serial-port settings form over the fixture's program folder. LoadInitialTexts reads
 * captions and option labels, then the stored indexes of the four groups from "Serial Port
 * Information"; selected() reports the option chosen in each group and choose() changes it. ok()
 * writes the indexes back and asks the form to close, while cancel() writes nothing.
 */
#include "command_sender/core/serial_settings_form.h"

#include "command_sender/core/command_header.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

class SerialSettingsFormTest : public testing::SenderFixture {
protected:
    // Reads a key straight from the file, giving "<absent>" for a missing key so that an empty
    // value can be told apart from no value.
    std::string stored(const char* key) const
    {
        return platform::findProfileValue(sys.IniFilePath, "Serial Port Information", key).value_or("<absent>");
    }
    SerialSettingsForm form{sys};
};

TEST_F(SerialSettingsFormTest, WithoutStoredSettingsTheSecondOptionsAreSetAndOkWritesThem)
{
    writeIni("");
    ASSERT_TRUE(form.LoadInitialTexts());
    EXPECT_EQ(form.state().caption, "Initial");
    EXPECT_EQ(form.state().dataRate[1].caption, "19200bps");
    // With no stored indexes every group selects option 1, the second one.
    for (auto group : {SerialGroup::Duplex, SerialGroup::ComPort, SerialGroup::DataRate, SerialGroup::PluText})
        EXPECT_EQ(form.selected(group), 1);
    form.ok();
    EXPECT_TRUE(form.state().closeRequested);
    // Duplex and com port are written padded to 32 characters ("1" plus 31 blanks); data rate and
    // PLU text are written bare.
    EXPECT_EQ(ini(), "[Serial Port Information]\r\nDuplexTypeIdx=1" + std::string(31, ' ') + "\r\nComPortIdx=1" +
                         std::string(31, ' ') + "\r\nDataRateIdx=1\r\nPLUTextIdx=1\r\n");
    // Reading the settings back trims the padding, so the padded value still reads as 1.
    SerialIndexes read;
    ASSERT_TRUE(*ReadSerialSettings(sys, read, "T"));
    EXPECT_EQ(read.DataRateIdx, 1);
}

TEST_F(SerialSettingsFormTest, IndexesOutOfRangeSelectTheFirstOptionAndFlagsDisableOptions)
{
    // DataRateName05 labels option index 4, and the flag after the comma sets it enabled: ",0"
    // disables, ",1" enables. DataRateIdx 7, PLUTextIdx 2 and ComPortIdx 0 all end up on option 0.
    writeIni("[Initial Screen Information]\r\nDataRateName05=1200bps,0\r\nPLUTextName01=12 chars,1\r\n"
             "[Serial Port Information]\r\nDataRateIdx=7\r\nPLUTextIdx=2\r\nComPortIdx=0\r\n");
    ASSERT_TRUE(form.LoadInitialTexts());
    EXPECT_EQ(form.selected(SerialGroup::DataRate), 0);
    EXPECT_EQ(form.selected(SerialGroup::PluText), 0);
    EXPECT_EQ(form.selected(SerialGroup::ComPort), 0);
    EXPECT_EQ(form.state().dataRate[4].caption, "1200bps");
    EXPECT_FALSE(form.state().dataRate[4].enabled);
    EXPECT_EQ(form.state().pluText[0].caption, "12 chars");
    EXPECT_TRUE(form.state().pluText[0].enabled);
}

TEST_F(SerialSettingsFormTest, OkAfterAFailedLoadWritesOnlyWhatWasReadOrChosen)
{
    // The empty ComPortIdx stops the load with message 101, leaving data rate unselected; ok still
    // writes duplex 0, the empty com port and data rate 4 as read, plus the chosen PLU text 1.
    writeIni("[Serial Port Information]\r\nDuplexTypeIdx=0\r\nComPortIdx=\r\nDataRateIdx=4\r\nPLUTextIdx=0\r\n");
    EXPECT_FALSE(form.LoadInitialTexts());
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101"});
    EXPECT_EQ(form.selected(SerialGroup::DataRate), std::nullopt);
    form.choose(SerialGroup::PluText, 1);
    form.ok();
    EXPECT_EQ(stored("DuplexTypeIdx"), "0");
    EXPECT_EQ(stored("ComPortIdx"), "");
    EXPECT_EQ(stored("DataRateIdx"), "4");
    EXPECT_EQ(stored("PLUTextIdx"), "1");
}

TEST_F(SerialSettingsFormTest, AnIndexThatIsNoNumberOrNegativeStopsTheLoadWithMessageZero)
{
    // Both "x" and "-1" stop the load with a box other than message 101, and a later ok writes the
    // bad value back unchanged.
    for (const char* value : {"x", "-1"}) {
        SerialSettingsForm bad{sys};
        boxes.boxes.clear();
        writeIni(std::string("[Serial Port Information]\r\nDuplexTypeIdx=") + value + "\r\n");
        EXPECT_FALSE(bad.LoadInitialTexts());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text, "message 101");
        bad.ok();
        EXPECT_EQ(stored("DuplexTypeIdx"), value);
    }
}

TEST_F(SerialSettingsFormTest, CancelWritesNothing)
{
    writeIni("[Serial Port Information]\r\nDataRateIdx=2\r\n");
    form.LoadInitialTexts();
    // A choice made after loading is dropped by cancel, so the stored 2 stays.
    form.choose(SerialGroup::DataRate, 4);
    form.cancel();
    EXPECT_EQ(stored("DataRateIdx"), "2");
}

} // namespace
} // namespace command_sender
