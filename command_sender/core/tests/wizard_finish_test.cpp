/*
 * Tests finishWizard, which acts on the wizard's final page: option 0 sends the built command file
 * and option 1 saves it. The fixture's WizardFinishHost callbacks and file chooser log into calls,
 * requests and boxes. Each test drives the session there with toFinalPage, calls finishWizard and
 * checks Close or Stay along with the files on disk, the temporary command file and the sys
 * fields. The text built is sys.HeldEditorText with the chosen command added, or a new header and
 * command when nothing is held; the last /20- line of held text becomes /21-.
 */
#include "command_sender/core/wizard_finish.h"

#include <sys/stat.h>

#include "command_sender/core/tests/wizard_fixture.h"
#include "command_sender/core/text_file.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

class WizardFinishTest : public testing::WizardFixture {
protected:
    WizardFinishTest()
    {
        sys.ExeTitle = "Parvane";
        sys.CommandFilterText = "cmd|*.cmd";
        // Each host callback logs its argument so the order of editor update, hide, send and
        // caption change can be compared.
        host.setEditorText = [this](const std::string& text) { calls.push_back("editor:" + text); };
        host.hideWizard = [this] { calls.push_back("hide"); };
        host.sendCommandFile = [this] {
            calls.push_back("send:" + sys.CommandFilePath + ":" + std::to_string(sys.CommMode));
        };
        host.setMainCaption = [this](const std::string& caption) { calls.push_back("caption:" + caption); };
    }

    // To the final page through "Switch off" and terminal number 42, then
    // the option of the final page.
    void toFinalPage(int option)
    {
        // The steps go: start, the second list entry, terminal 42 in box 0, then the final-page
        // option, whose next must report Final.
        ASSERT_TRUE(session.start());
        session.next();
        session.setListIndex(1);
        session.next();
        session.setBoxText(0, "42");
        ASSERT_EQ(session.next(), NextOutcome::Moved);
        session.setOption(option);
        ASSERT_EQ(session.next(), NextOutcome::Final);
    }

    // Built on the fixture's chooser, so save dialogs take their names from answers and log into
    // requests.
    WizardSession session{sys, "Wizard", chooser()};
    WizardFinishHost host;
    // What the wizard builds with no held text: a header for terminal 42, padded to 000042, and
    // the /30-00/ line.
    const std::string built = "000042,2,2,0,RUN.LOG\r\n/30-00/\r\n";
};

TEST_F(WizardFinishTest, SendHandsTheBuiltFileToTheStatusWindowOverTheDirectLine)
{
    // CommMode is 1 going in, yet the send reports 0: a built file goes over the direct line.
    sys.CommMode = 1;
    toFinalPage(0);
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    EXPECT_EQ(temp(), built);
    EXPECT_EQ(calls, (std::vector<std::string>{"editor:" + built, "hide",
                                               "send:" + sys.commandTempFile.string() + ":0"}));
    EXPECT_TRUE(sys.HeldEditorText.empty());
}

TEST_F(WizardFinishTest, SendWithADocumentOpenSendsTheBuiltTextAndLeavesTheDocument)
{
    folder.write("JOB.CMD", "000007,1,0,0,A.LOG\r\n/10-00/;X\r\n");
    sys.DocumentPath = (folder / "JOB.CMD").string();
    // The open document is only read here; the command is added in the temporary file, which
    // becomes CommandFilePath.
    sys.HeldEditorText = folder.read("JOB.CMD"); // what the editor shows
    toFinalPage(0);
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    EXPECT_EQ(temp(), "000007,1,0,0,A.LOG\r\n/10-00/;X\r\n/30-00/\r\n");
    EXPECT_EQ(folder.read("JOB.CMD"), "000007,1,0,0,A.LOG\r\n/10-00/;X\r\n");
    EXPECT_EQ(sys.CommandFilePath, sys.commandTempFile.string());
}

TEST_F(WizardFinishTest, SaveWithoutADocumentAsksForANameAndMakesItTheDocument)
{
    toFinalPage(1);
    const std::string name = (folder / "NEW.CMD").string();
    // Longer old content shows that the save replaces the file whole.
    folder.write("NEW.CMD", "old content that is longer than the new one, to see it replaced whole");
    answers = {name};
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, "cmd|*.cmd");
    EXPECT_EQ(folder.read("NEW.CMD"), built);
    EXPECT_EQ(sys.DocumentPath, name);
    // The new name becomes both the document and the caption.
    EXPECT_EQ(sys.HeldEditorText, built) << "the main window takes it on its next activation";
    EXPECT_EQ(calls, std::vector<std::string>{"caption:Parvane - NEW.CMD"});
}

TEST_F(WizardFinishTest, ACancelledSaveStaysAndASecondNextAddsTheCommandOnce)
{
    sys.HeldEditorText = "000005,1,0,0,A.LOG\r\n/20-00/;X\r\n";
    toFinalPage(1);
    // No answer is queued, so the save dialog comes back empty, the wizard stays, and the held
    // text is left as it was.
    EXPECT_EQ(finishWizard(sys, session, host), FinishOutcome::Stay);
    EXPECT_TRUE(sys.DocumentPath.empty());
    EXPECT_EQ(sys.HeldEditorText, "000005,1,0,0,A.LOG\r\n/20-00/;X\r\n") << "the text as the editor gave it";
    answers = {(folder / "NEW.CMD").string()};
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    // The second try adds the command once: /20- becomes /21- and a single /30-00/ follows.
    EXPECT_EQ(folder.read("NEW.CMD"), "000005,1,0,0,A.LOG\r\n/21-00/;X\r\n/30-00/\r\n");
}

TEST_F(WizardFinishTest, ADocumentLongerThanTheEditorHoldsIsNeverSavedOverAndSendsWholeLines)
{
    // 40 KB of receive lines: the cut falls in the middle, and the last
    // receive the build would close lies before it.
    std::string document = "000007,1,0,0,A.LOG\r\n";
    // Appends numbered receive lines until the document passes 40000 bytes.
    while (document.size() < 40000)
        document += "/20-00/;DATA\\PLU" + std::to_string(document.size()) + "\r\n";
    folder.write("BIG.CMD", document);
    sys.DocumentPath = (folder / "BIG.CMD").string();
    auto loaded = loadDocumentText(sys, sys.DocumentPath, "Parvane"); // as the editor loads it
    ASSERT_TRUE(loaded);
    sys.HeldEditorText = *loaded;
    toFinalPage(1);
    // The held text was cut when loaded, so saving over the document would lose data; the wizard
    // stays, and the host is never called.
    EXPECT_EQ(finishWizard(sys, session, host), FinishOutcome::Stay);
    EXPECT_EQ(folder.read("BIG.CMD"), document) << "not a byte of the document lost";
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    // Message 105 is shown first, then a box naming BIG.CMD as not written back.
    EXPECT_EQ(shown[0], "message 105");
    EXPECT_NE(shown[1].find("BIG.CMD"), std::string::npos);
    EXPECT_NE(shown[1].find("not written back"), std::string::npos);
    EXPECT_EQ(sys.HeldEditorText, *loaded);
    EXPECT_TRUE(calls.empty());

    session.setOption(0); // Send takes the whole lines of the start, never the half line at the cut
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    // What is sent: the document up to the last line break within its first 32000 bytes, its last
    // /20- turned into /21-, and /30-00/ added.
    std::string sent = document.substr(0, document.substr(0, 32000).rfind('\n') + 1);
    sent.replace(sent.rfind("/20-"), 4, "/21-");
    EXPECT_EQ(temp(), sent + "/30-00/\r\n");
    EXPECT_EQ(folder.read("BIG.CMD"), document);
}

TEST_F(WizardFinishTest, SaveIntoTheOpenDocumentOrStayWhenItCannotBeWritten)
{
    folder.write("JOB.CMD", "000007,1,0,0,A.LOG\r\n");
    sys.DocumentPath = (folder / "JOB.CMD").string();
    sys.HeldEditorText = folder.read("JOB.CMD");
    toFinalPage(1);
    // With a document open, option 1 writes straight into it without asking for a name.
    ASSERT_EQ(finishWizard(sys, session, host), FinishOutcome::Close);
    EXPECT_EQ(folder.read("JOB.CMD"), "000007,1,0,0,A.LOG\r\n/30-00/\r\n");
    EXPECT_TRUE(requests.empty());

    sys.DocumentPath.clear();
    sys.HeldEditorText.clear();
    // A folder that does not exist makes the save fail, so the wizard stays with one box and no
    // document named.
    answers = {(folder / "no such folder" / "NEW.CMD").string()};
    EXPECT_EQ(finishWizard(sys, session, host), FinishOutcome::Stay);
    EXPECT_EQ(messages(), std::vector<std::string>{boxes.boxes.back().text});
    EXPECT_TRUE(sys.DocumentPath.empty()) << "a failed save names no document";
}

TEST_F(WizardFinishTest, SaveIntoAReadOnlyDocumentStaysAndNamesTheFile)
{
    const auto file = folder.write("JOB.CMD", "000007,1,0,0,A.LOG\r\n");
    ::chmod(file.c_str(), 0444);
    sys.DocumentPath = file.string();
    toFinalPage(1);
    EXPECT_EQ(finishWizard(sys, session, host), FinishOutcome::Stay);
    EXPECT_EQ(folder.read("JOB.CMD"), "000007,1,0,0,A.LOG\r\n");
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().text.find(file.string()), std::string::npos) << boxes.boxes.back().text;
    // The chooser is never asked after the failed save.
    EXPECT_TRUE(requests.empty()) << "nothing may be sent after a failed save";
}

TEST_F(WizardFinishTest, AMissingCommandKeyKeepsTheFinalPage)
{
    // Deleting the 30_0 key leaves the final page with nothing to add, so the wizard stays and
    // message 101 names the section and key.
    ASSERT_TRUE(platform::deleteProfileKey(sys.IniFilePath, "CmdFile Data Information", "30_0").ok());
    toFinalPage(0);
    EXPECT_EQ(finishWizard(sys, session, host), FinishOutcome::Stay);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [CmdFile Data Information] 30_0"});
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace command_sender
