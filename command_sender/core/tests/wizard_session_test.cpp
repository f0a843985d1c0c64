/*
 * Tests that drive a WizardSession through the fixture's chain of screens, 000 to 001 to 112 to
 * 900, with Next, Return, list choices and box texts, as the user's clicks would. Each Next
 * reports Moved, Stayed or Final; a check that fails shows its message box and leaves the step,
 * the screen and the trail as they were. The fixture's chooser answers file dialogs from the
 * queued answers, so a test queues a path before any Next that asks for a file and can read the
 * requests afterwards. Some tests first change keys of the settings file so that the session reads
 * the changed screens.
 */
#include "command_sender/core/wizard_session.h"

#include "command_sender/core/tests/wizard_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

// Base classes are built before members, so the fixture has written the settings file before the
// session member below reads it.
class WizardSessionTest : public testing::WizardFixture {
protected:
    void set(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, section, key, value).ok());
    }

    // From screen 000 to the terminal-number screen through "Switch off".
    void toTerminalScreen()
    {
        // Entry 1 of screen 001, "Switch off", asks for no file, so this walk needs no queued
        // answer.
        ASSERT_TRUE(session.start());
        ASSERT_EQ(session.next(), NextOutcome::Moved);
        session.setListIndex(1);
        ASSERT_EQ(session.next(), NextOutcome::Moved);
        ASSERT_EQ(session.screen()->number, 112);
    }

    WizardSession session{sys, "Wizard", chooser()};
};

TEST_F(WizardSessionTest, StartShowsScreen000WithReturnDisabledAndNextGoesToScreen1)
{
    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.screen()->number, 0);
    EXPECT_EQ(session.stepIndex(), 0);
    EXPECT_FALSE(session.backEnabled());
    // Screen 000 has DefaultPos=-1, so no option is preset.
    EXPECT_EQ(session.option(), -1);
    EXPECT_EQ(session.headerNumber(), 1);

    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.screen()->number, 1);
    EXPECT_EQ(session.stepIndex(), 1);
    EXPECT_EQ(session.listIndex(), 0) << "DefaultPos selects the entry";
    EXPECT_TRUE(session.backEnabled());
    EXPECT_EQ(session.history()[1].ScreenNo, 1);
    // Screen 000 still takes step 0, yet leaves its trail label empty.
    EXPECT_TRUE(session.trail()[0].empty()) << "screen 000 writes no label";
}

TEST_F(WizardSessionTest, AWalkToTheFinalPageRecordsTrailHeaderNumberAndCommandKey)
{
    toTerminalScreen();
    // The stored terminal number 1 is shown padded to the six characters of ItemLen01.
    EXPECT_EQ(session.boxTexts()[0], "000001");
    EXPECT_EQ(session.focusBox(), 0);
    EXPECT_EQ(session.trail()[0], "Switch off");
    session.setBoxText(0, "42");
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.screen()->number, 900);
    // The label quotes the caption with the padded number: "42" becomes "Terminal No. [000042] ",
    // and the header number becomes 42.
    EXPECT_EQ(session.trail()[1], "Terminal No. [000042] ");
    EXPECT_EQ(session.headerNumber(), 42);
    EXPECT_EQ(session.option(), 0);
    // Sequence code 30 from "Switch off" and code 0 from the terminal box are joined into "30_0".
    EXPECT_EQ(session.commandKey(), "30_0");
    // On the final page DefaultPos=0 presets option 0, "Send", so Next ends the walk and chooses
    // to send.
    EXPECT_EQ(session.next(), NextOutcome::Final);
    EXPECT_TRUE(session.sendChosen());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WizardSessionTest, ReturnEmptiesOnlyTheLabelOfTheStepLeftAndRestoresTheChoice)
{
    toTerminalScreen();
    session.setBoxText(0, "42");
    ASSERT_EQ(session.next(), NextOutcome::Moved);

    // Return from 900 steps back to 112 and clears the history entry of the step it left, index 3.
    session.back();
    EXPECT_EQ(session.stepIndex(), 2);
    EXPECT_EQ(session.screen()->number, 112);
    EXPECT_EQ(session.boxTexts()[0], "000042") << "the stored terminal number comes back";
    EXPECT_EQ(session.trail()[1], "Terminal No. [000042] ") << "until the next Next rewrites it";
    EXPECT_EQ(session.history()[3].ScreenNo, -1);

    // A second Return clears the terminal label of step 1 but keeps the "Switch off" label of step
    // 0 until a Next on screen 001 writes it again.
    session.back();
    EXPECT_EQ(session.screen()->number, 1);
    EXPECT_EQ(session.listIndex(), 1) << "the entry chosen there";
    EXPECT_TRUE(session.trail()[1].empty());
    EXPECT_EQ(session.trail()[0], "Switch off");
    session.setListIndex(0);
    // Entry 0 asks for a file, so an answer is queued before Next.
    answers = {"/data/PLU.CSV"};
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.trail()[0], "Send a file");
}

TEST_F(WizardSessionTest, TerminalNumberChecksBlankAndRange)
{
    toTerminalScreen();
    // box text, message, passes
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"   ", "message 102", false}, {"0", "message 103", false},  {"1000000", "message 103", false},
        {"000000", "message 103", false}, {"1", "", true},
    };
    // One session is used for every case; the only passing case comes last, so each failing one
    // runs on screen 112.
    for (const auto& [text, message, passes] : cases) {
        boxes.boxes.clear();
        session.setBoxText(0, text);
        EXPECT_EQ(session.next(), passes ? NextOutcome::Moved : NextOutcome::Stayed) << text;
        if (passes)
            continue;
        EXPECT_EQ(messages(), std::vector<std::string>{message}) << text;
        EXPECT_EQ(session.focusBox(), 0);
        EXPECT_TRUE(session.trail()[1].empty());
        EXPECT_EQ(session.stepIndex(), 2);
    }
}

TEST_F(WizardSessionTest, ARangeOf1To99TakesBothBounds)
{
    set("Screen 112 Information", "ItemInpLimit01", "0,1,99");
    for (const char* text : {"1", "99", "0", "100", "42abc"}) {
        // A fresh session for each text, because a passing text moves the walk on to screen 900.
        WizardSession walk{sys, "Wizard", chooser()};
        ASSERT_TRUE(walk.start());
        walk.next();
        walk.setListIndex(1);
        walk.next();
        walk.setBoxText(0, text);
        const bool inRange = std::string(text) == "1" || std::string(text) == "99";
        // "42abc" passes the range through its leading 42 but is refused as a terminal number,
        // with a message that is no numbered one.
        if (std::string(text) == "42abc") {
            // the leading number passes the range; the terminal number itself is no number
            EXPECT_EQ(walk.next(), NextOutcome::Stayed);
            EXPECT_EQ(messages().back().rfind("message ", 0), std::string::npos);
            continue;
        }
        EXPECT_EQ(walk.next() == NextOutcome::Moved, inRange) << text;
    }
}

TEST_F(WizardSessionTest, AFileItemAsksFromTheRememberedFileAndRemembersTheChoice)
{
    ASSERT_TRUE(session.start());
    session.next();
    answers = {"/media/MY.DIR/PLU.CSV"};
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    ASSERT_EQ(requests.size(), 1u);
    // The request opens a file rather than saving one, and it starts from the remembered data\PLU:
    // folder data of the program folder, name PLU.
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "All|*.*");
    EXPECT_EQ(requests[0].initialFolder, (folder / "data").string());
    EXPECT_EQ(requests[0].fileName, "PLU");
    // Only the extension of the last name is dropped, so "/media/MY.DIR/PLU.CSV" gives
    // "/media/MY.DIR/PLU".
    EXPECT_EQ(session.itemFilePath(), "/media/MY.DIR/PLU") << "a dot in a folder stays";
    // Remembered as chosen, extension included, so the next dialog starts on it.
    const std::string line = "Item01FileName=/media/MY.DIR/PLU.CSV" + std::string(256 - 21, ' ') + "\r\n";
    EXPECT_NE(ini().find(line), std::string::npos) << "written in a field of 256 characters";
    // Only screen 001's code 10 has been gathered so far, so the key has no underscore.
    EXPECT_EQ(session.commandKey(), "10");
}

TEST_F(WizardSessionTest, AFileChosenOnABranchTheUserWentBackFromIsForgotten)
{
    ASSERT_TRUE(session.start());
    session.next();
    answers = {"/data/PLU.CSV"};
    ASSERT_EQ(session.next(), NextOutcome::Moved); // "Send a file" chose it
    ASSERT_EQ(session.itemFilePath(), "/data/PLU");
    // Return to screen 001 drops the file chosen on it.
    session.back();
    EXPECT_EQ(session.itemFilePath(), "") << "back on the step that chose it";
    session.setListIndex(1); // "Switch off" takes no file
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.itemFilePath(), "");

    // Going back and forth further on keeps a file whose step stays on the path.
    session.back();
    session.setListIndex(0);
    answers = {"/data/OTHER.CSV"};
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    session.setBoxText(0, "7");
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    // A Return from 900 to 112 keeps the file, since screen 001, where it was chosen, is still on
    // the path.
    session.back();
    EXPECT_EQ(session.itemFilePath(), "/data/OTHER");
}

TEST_F(WizardSessionTest, ACancelledOrImpossibleFileChoiceKeepsTheUserOnTheScreen)
{
    ASSERT_TRUE(session.start());
    session.next();
    // No answer is queued, so the chooser returns an empty path, which counts as a cancel; the
    // label stays empty.
    EXPECT_EQ(session.next(), NextOutcome::Stayed) << "dialog cancelled";
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(session.trail()[0].empty());

    set("Screen 001 Information", "Item01FileName", "");
    // With an empty remembered file name the dialog is never opened and 101 names that key.
    EXPECT_EQ(session.next(), NextOutcome::Stayed);
    EXPECT_EQ(requests.size(), 1u) << "no dialog without a remembered file";
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [Screen 001 Information] Item01FileName"});
    EXPECT_EQ(session.stepIndex(), 1);
    EXPECT_EQ(session.screen()->number, 1);
}

TEST_F(WizardSessionTest, AMissingSequenceCodeKeepsTheUserOnTheScreen)
{
    ASSERT_TRUE(platform::deleteProfileKey(sys.IniFilePath, "Screen 001 Information", "ItemSeqNo02").ok());
    ASSERT_TRUE(session.start());
    session.next();
    session.setListIndex(1);
    // Screen 001 of the fixture is a list page, so list entry 1 reads ItemSeqNo02.
    EXPECT_EQ(session.next(), NextOutcome::Stayed);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [Screen 001 Information] ItemSeqNo02"});
    // The label of step 0 is written before the sequence code is read, so it stays after the read
    // fails.
    EXPECT_EQ(session.trail()[0], "Switch off") << "the label was written before the read";
    EXPECT_EQ(session.screen()->number, 1);
}

TEST_F(WizardSessionTest, AScreenThatFailsToReadLeavesTheWalkWhereItWas)
{
    set("Screen 112 Information", "DefaultPos", "1"); // a page of one item
    ASSERT_TRUE(session.start());
    session.next();
    session.setListIndex(1);
    EXPECT_EQ(session.next(), NextOutcome::Stayed);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [Screen 112 Information] DefaultPos"});
    EXPECT_EQ(session.stepIndex(), 1);
    EXPECT_EQ(session.screen()->number, 1);

    set("Screen 112 Information", "DefaultPos", "");
    // An empty DefaultPos fails the same way and the step stays at 1.
    EXPECT_EQ(session.next(), NextOutcome::Stayed);
    EXPECT_EQ(session.stepIndex(), 1) << "a missing DefaultPos does not advance the step";
}

TEST_F(WizardSessionTest, AnOptionPageWithoutPresetGoesOnWithTheOptionStillSet)
{
    // 001 becomes an option page presetting its second option; 112 an option
    // page of one option with no preset, whose hidden second option leads on.
    set("Screen 001 Information", "ItemKind", "3");
    set("Screen 001 Information", "DefaultPos", "1");
    set("Screen 001 Information", "Item02", "Switch off,5,0");
    // Screen 005 has one option item and no preset, but it still defines a sequence code for a
    // second option.
    writeIni(ini() + "[Screen 005 Information]\r\nItemKind=3\r\nMsgLineCnt=0\r\nItemCnt=1\r\n"
                     "CancelButton=C\r\nBackButton=B\r\nNextButton=N\r\nItem01=Only,900,0\r\nDefaultPos=-1\r\n"
                     "ItemSeqNo01=7\r\nItemSeqNo02=8\r\n");
    ASSERT_TRUE(session.start());
    session.next();
    // DefaultPos=1 of screen 001 presets its second option, whose next screen is 5.
    EXPECT_EQ(session.option(), 1);
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.screen()->number, 5);
    EXPECT_FALSE(session.backEnabled());
    EXPECT_EQ(session.option(), 1) << "hidden, yet still set";
    // Next on screen 5 follows option 1, which this page does not show, so it takes item 2's next
    // screen from 001, screen 5 again, and item 2's sequence code on screen 5, 8.
    ASSERT_EQ(session.next(), NextOutcome::Moved);
    EXPECT_EQ(session.screen()->number, 5) << "the hidden option keeps the tag it had on screen 001";
    EXPECT_EQ(session.history()[2].SeqCode, 8);
    EXPECT_TRUE(session.trail()[1].empty()) << "a hidden option has no caption";
}

TEST_F(WizardSessionTest, ChainsLongerThanTwelveStepsStopWithAMessage)
{
    // Screen 001 leads to itself.
    set("Screen 001 Information", "Item02", "Again,1,0");
    ASSERT_TRUE(session.start());
    session.next();
    // Starting at step 1, each of steps 2 to StepCount-1 moves on; the walk ends at step 11, so
    // StepCount is 12.
    for (int step = 2; step < StepCount; ++step) {
        session.setListIndex(1);
        ASSERT_EQ(session.next(), NextOutcome::Moved) << step;
    }
    EXPECT_EQ(session.stepIndex(), 11);
    session.setListIndex(1);
    // A thirteenth step is refused with a single message box, and the step index stays at 11.
    EXPECT_EQ(session.next(), NextOutcome::Stayed);
    EXPECT_EQ(session.stepIndex(), 11);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

} // namespace
} // namespace command_sender
