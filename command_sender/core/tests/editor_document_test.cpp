/*
 * Tests EditorDocument, which joins the main window state, the editor view, the file dialogs and
 * sys's paths in the open, save, close and exit-question flows; it also tests the main window's
 * text loading. FakeEditor holds the text and reports each change to the document, so typing marks
 * the window Dirty. ScriptedDialogs answers open and save dialogs from a queue, and an empty queue
 * stands for a cancelled dialog. Message boxes are answered from the fixture's boxes.answers, and
 * the checks read the file on disk, window.Dirty, window.caption and sys.DocumentPath. A document
 * cut on load is guarded against being saved over its file until another document replaces it.
 */
#include "command_sender/core/editor_document.h"

#include <deque>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "command_sender/core/main_texts.h"
#include "command_sender/core/text_file.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "testing/unprivileged_user.h"

namespace command_sender {
namespace {

class FakeEditor final : public EditorView {
public:
    explicit FakeEditor(std::function<void()> changed) : m_changed(std::move(changed)) {}
    // Fails with the reason in unstorable when that is set; otherwise returns the text.
    platform::Result<std::string> text() const override
    {
        if (!unstorable.empty())
            return platform::Error{0, unstorable, 0};
        return value;
    }
    // Calls the change callback on each set, so text set by the document and by the tests alike
    // reaches textChanged.
    void setText(std::string text) override
    {
        value = std::move(text);
        m_changed();
    }
    std::string value;
    std::string unstorable; // set: why the text has no bytes in the document's encoding

private:
    std::function<void()> m_changed;
};

class ScriptedDialogs final : public FileDialogs {
public:
    std::string open(std::string_view) override { return next(); }
    std::string save(std::string_view) override { return next(); }
    std::deque<std::string> answers;

private:
    // An empty queue gives an empty name, which the document takes as a cancelled dialog.
    std::string next()
    {
        if (answers.empty())
            return {};
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class StatusWindowOnly final : public JobWindows {
public:
    // Counts the status windows that openAndCommunicate asks for.
    void showStatusWindow() override { ++shown; }
    void showDialer() override {}
    int shown = 0;
};

class EditorDocumentTest : public testing::SenderFixture {
protected:
    // The exe title and untitled text give the caption "PARVANE - Untitled" that the tests start
    // from.
    EditorDocumentTest()
    {
        sys.ExeTitle = "PARVANE";
        window.UntitledText = "Untitled";
        window.caption = "PARVANE - Untitled";
    }
    // The user types into the editor.
    void type(std::string text) { editor.setText(std::move(text)); }

    MainWindowState window;
    // Declared before document, but it only calls document on a change, after both members are
    // built.
    FakeEditor editor{[this] { document.textChanged(); }};
    ScriptedDialogs dialogs;
    EditorDocument document{sys, window, editor, dialogs};
};

TEST_F(EditorDocumentTest, SaveWritesTheTextUnchangedAndNamesTheWindowAfterTheFile)
{
    type("000001,1,2,0,A.LOG\r\n/30-00/");
    // An untitled document's save asks for a name; the text is written byte for byte, with no line
    // end added.
    dialogs.answers = {(folder / "JOB.CMD").string()};
    document.save();
    EXPECT_EQ(folder.read("JOB.CMD"), "000001,1,2,0,A.LOG\r\n/30-00/");
    EXPECT_FALSE(window.Dirty);
    EXPECT_EQ(window.caption, "PARVANE - JOB.CMD");
    EXPECT_EQ(sys.DocumentPath, (folder / "JOB.CMD").string());
}

TEST_F(EditorDocumentTest, AFailedSaveKeepsTheDocumentChanged)
{
    type("text");
    // The folder does not exist, so the write fails and path, caption and Dirty stay as they were.
    dialogs.answers = {(folder / "no folder" / "JOB.CMD").string()};
    document.saveAs();
    EXPECT_TRUE(window.Dirty);
    EXPECT_EQ(sys.DocumentPath, "");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
    ASSERT_EQ(boxes.boxes.size(), 1u);

    // At exit the question comes back after the failed save and stops the exit.
    dialogs.answers = {(folder / "no folder" / "JOB.CMD").string()};
    // Yes makes the save run again; it fails, so QuerySaveChanges returns true to stop the exit.
    boxes.answers = {platform::id::Yes};
    EXPECT_TRUE(document.QuerySaveChanges());
    EXPECT_TRUE(window.Dirty);
}

// A file the user may not write is not saved over, whatever the save goes
// through: a read-only file, a link to one, a FIFO (never waited on). The
// box names the file; the document stays changed.
TEST_F(EditorDocumentTest, AFileTheUserMayNotWriteIsNotSavedOver)
{
    const auto readOnly = [&](const std::filesystem::path& file) {
        // Written relative to the test folder, then made read-only.
        folder.write(file.filename(), "kept");
        ::chmod(file.c_str(), 0444);
    };
    struct Form {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::path kept; // the file that must stay as it was
    };
    const Form forms[] = {
        {"read-only", readOnly, folder / "JOB.CMD"},
        {"link to a read-only file",
         [&](const std::filesystem::path& file) {
             readOnly(folder / "TARGET.CMD");
             std::filesystem::create_symlink(folder / "TARGET.CMD", file);
         },
         folder / "TARGET.CMD"},
        {"FIFO", [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0600); }, folder / "JOB.CMD"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        std::filesystem::remove(folder / "JOB.CMD");
        std::filesystem::remove(folder / "TARGET.CMD");
        form.make(folder / "JOB.CMD");
        boxes.boxes.clear();
        type("new text");
        dialogs.answers = {(folder / "JOB.CMD").string()};
        document.saveAs();
        EXPECT_TRUE(window.Dirty);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes.front().text.find((folder / "JOB.CMD").string()), std::string::npos)
            << boxes.boxes.front().text;
        // A FIFO cannot be read back without waiting for a writer, so its content is not checked.
        if (std::filesystem::is_fifo(form.kept))
            continue;
        EXPECT_EQ(ecr_testing::readWholeFile(form.kept), "kept");
    }
    // The FIFO still stands at the name, so the save did not replace it.
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "JOB.CMD"));
}

TEST_F(EditorDocumentTest, TheSaveQuestionFollowsTheAnswer)
{
    // An unchanged document asks nothing and lets the exit go on.
    EXPECT_FALSE(document.QuerySaveChanges());
    EXPECT_TRUE(boxes.boxes.empty());

    type("text");
    boxes.answers = {platform::id::Cancel};
    // A true result stops the exit; Cancel gives it after the box.
    EXPECT_TRUE(document.QuerySaveChanges());
    EXPECT_EQ(boxes.boxes[0].style, 35u);
    EXPECT_EQ(boxes.boxes[0].text, "message 104");

    boxes.answers = {platform::id::Yes}; // untitled, save dialog cancelled
    EXPECT_TRUE(document.QuerySaveChanges());

    sys.ShowMessages = false; // quiet: the answer is 3, go on without saving
    EXPECT_FALSE(document.QuerySaveChanges());
    EXPECT_TRUE(window.Dirty);
    sys.ShowMessages = true;

    boxes.answers = {platform::id::No};
    EXPECT_FALSE(document.QuerySaveChanges());
    // No lets the exit go on and clears Dirty.
    EXPECT_FALSE(window.Dirty);
}

TEST_F(EditorDocumentTest, OpeningANewNameGivesAnEmptyDocumentThatSaveCreates)
{
    type("old");
    window.Dirty = false;
    sys.HeldEditorText = "held";
    const std::string path = (folder / "NEW.CMD").string();
    dialogs.answers = {path};
    // The chosen name does not exist yet: the editor empties, the name becomes the document, and
    // the held text is cleared.
    document.open();
    EXPECT_EQ(editor.value, "");
    EXPECT_EQ(sys.DocumentPath, path);
    EXPECT_EQ(window.caption, "PARVANE - NEW.CMD");
    EXPECT_FALSE(window.Dirty);
    EXPECT_EQ(sys.HeldEditorText, "");
    type("x");
    document.save();
    EXPECT_EQ(folder.read("NEW.CMD"), "x");
}

TEST_F(EditorDocumentTest, AFailedOpenKeepsTheDocumentAsItWas)
{
    type("mine");
    window.Dirty = false;
    // A file that exists but gives a read error.
    dialogs.answers = {"/proc/self/mem"};
    document.open();
    EXPECT_EQ(editor.value, "mine");
    EXPECT_EQ(sys.DocumentPath, "");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
    // The failure shows one box and changes nothing else.
    ASSERT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(EditorDocumentTest, ADocumentCutOnLoadIsNeverWrittenBackOverItsFile)
{
    std::string whole;
    // Lines of 22 bytes, repeated past 40000 bytes; "THE END!" is put at MaxTextBytes so that it
    // lies beyond the cut.
    while (whole.size() < 40000)
        whole += "/20-00/;DATA\\PLU.CSV\r\n";
    whole.replace(MaxTextBytes, 8, "THE END!");
    const auto original = folder.write("BIG.CMD", whole);
    dialogs.answers = {original.string()};
    document.open();
    // Loading shows one message. If MaxTextBytes is the 32000 the refusal below names, the last
    // whole line ends with the 1454th line, at byte 31988, which is all the editor gets.
    EXPECT_EQ(messages(), std::vector<std::string>{"message 105"});
    // The line the cut falls in is dropped whole.
    EXPECT_EQ(editor.value, whole.substr(0, whole.rfind('\n', MaxTextBytes - 1) + 1));

    // Save, and Save As naming the same file (also by another case), refuse with
    // a reason; the file keeps its end.
    boxes.boxes.clear();
    type(editor.value + "more");
    document.save();
    // big.cmd differs from BIG.CMD only in case, yet it is refused too, so the guard compares
    // names without regard to case.
    dialogs.answers = {original.string(), (folder / "big.cmd").string()};
    document.saveAs();
    document.saveAs();
    // Save and both Save As calls each give one refusal box.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (const auto& box : boxes.boxes)
        EXPECT_NE(box.text.find("is longer than 32000 bytes"), std::string::npos) << box.text;
    EXPECT_EQ(folder.read("BIG.CMD"), whole);
    EXPECT_TRUE(window.Dirty);
    EXPECT_EQ(sys.DocumentPath, original.string());

    // Exit asks; Yes cannot save, so the exit stops rather than lose the text.
    boxes.answers = {platform::id::Yes};
    // Yes cannot save over the cut file, so the exit is stopped.
    EXPECT_TRUE(document.QuerySaveChanges());

    // Save As to another file writes what is shown; the cut file stays guarded.
    dialogs.answers = {(folder / "COPY.CMD").string()};
    document.saveAs();
    EXPECT_EQ(folder.read("COPY.CMD"), editor.value);
    EXPECT_FALSE(window.Dirty);
    // Even a direct SaveDocumentText to the cut file is refused while the guard stands.
    EXPECT_FALSE(SaveDocumentText(sys, "x", original.string(), "T"));
    EXPECT_EQ(folder.read("BIG.CMD"), whole);

    // Another document, or a new one, ends the guard.
    document.close();
    // After close the same file can be written again.
    EXPECT_TRUE(SaveDocumentText(sys, "short", original.string(), "T"));
    EXPECT_EQ(folder.read("BIG.CMD"), "short");
}

TEST_F(EditorDocumentTest, AFileThatCannotBeReadIsRefusedAtOnceWithItsRealCause)
{
    ASSERT_EQ(::mkfifo((folder / "PIPE.CMD").c_str(), 0600), 0);
    folder.write("LOCKED.CMD", "000001,1,2,0,A.LOG\r\n");
    ::chmod((folder / "LOCKED.CMD").c_str(), 0);
    struct Case {
        const char* name;
        const char* cause;
    };
    // The folder is handed to an unprivileged user so that permission checks apply.
    ecr_testing::handOverToUnprivilegedUser(folder.path());
    // The FIFO must be refused without blocking, and the mode-0 file with its permission error.
    for (auto [name, cause] : {Case{"PIPE.CMD", "not a regular file"}, Case{"LOCKED.CMD", "Permission denied"}}) {
        // Root reads any file: the refusal is met as another user.
        ecr_testing::asUnprivilegedUser([&, name = name, cause = cause] {
            boxes.boxes.clear();
            type("mine");
            window.Dirty = false;
            // Never a wait for a writer, never an empty new document in its place.
            dialogs.answers = {(folder / name).string()};
            document.open();
            EXPECT_EQ(editor.value, "mine") << name;
            ASSERT_EQ(boxes.boxes.size(), 1u) << name;
            EXPECT_NE(boxes.boxes[0].text.find(cause), std::string::npos) << boxes.boxes[0].text;
        });
    }
}

TEST_F(EditorDocumentTest, CloseEmptiesTheEditorUnlessCancelled)
{
    // Opening A.CMD gives a named document; after the edit, Cancel keeps the text and No discards
    // it.
    folder.write("A.CMD", "a");
    dialogs.answers = {(folder / "A.CMD").string()};
    document.open();
    type("changed");
    boxes.answers = {platform::id::Cancel};
    document.close();
    EXPECT_EQ(editor.value, "changed");
    boxes.answers = {platform::id::No};
    document.close();
    EXPECT_EQ(editor.value, "");
    EXPECT_EQ(sys.DocumentPath, "");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
}

TEST_F(EditorDocumentTest, OpenAndCommSendsTheChosenFileItself)
{
    StatusWindowOnly windows;
    const std::string path = folder.write("A.CMD", "000001,1,2,0,A.LOG\r\n").string();
    dialogs.answers = {path};
    // The chosen file is sent as it is: it becomes both the command file and the document, with
    // CommMode 0, and one status window opens.
    document.openAndCommunicate(windows);
    EXPECT_EQ(windows.shown, 1);
    EXPECT_EQ(sys.CommandFilePath, path);
    EXPECT_EQ(sys.DocumentPath, path);
    EXPECT_EQ(sys.CommMode, 0);

    dialogs.answers = {};
    // A cancelled dialog shows no window and leaves an empty untitled document.
    document.openAndCommunicate(windows);
    EXPECT_EQ(windows.shown, 1);
    EXPECT_EQ(editor.value, "");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");

    // A file of blanks only is refused with message 111 and no window.
    dialogs.answers = {folder.write("B.CMD", "   ").string()};
    document.openAndCommunicate(windows);
    EXPECT_EQ(windows.shown, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"message 111"});
}

TEST_F(EditorDocumentTest, OpenAndCommOfAFileThatCannotBeReadSendsNothingAndKeepsTheDocument)
{
    StatusWindowOnly windows;
    type("000001,1,2,0,A.LOG\r\n");
    window.Dirty = false;
    dialogs.answers = {"/proc/self/mem"}; // exists, but reading it fails
    document.openAndCommunicate(windows);
    // Nothing is sent, and the editor keeps its text, path and caption.
    EXPECT_EQ(windows.shown, 0);
    EXPECT_EQ(editor.value, "000001,1,2,0,A.LOG\r\n");
    EXPECT_EQ(sys.DocumentPath, "");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
    ASSERT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(EditorDocumentTest, TheWizardGetsTheTextAfterTheSaveQuestion)
{
    type("text");
    boxes.answers = {platform::id::Cancel};
    // Cancel at the save question keeps the wizard closed. No hands the current text to the wizard
    // as held text and leaves the document changed.
    EXPECT_FALSE(document.prepareWizard());
    boxes.answers = {platform::id::No};
    EXPECT_TRUE(document.prepareWizard());
    EXPECT_EQ(sys.HeldEditorText, "text");
    EXPECT_TRUE(window.Dirty);
}

TEST_F(EditorDocumentTest, ATextTheFileCannotStoreIsNeitherSavedNorHandedToTheWizard)
{
    sys.DocumentPath = folder.write("A.CMD", "old").string();
    type("new");
    // The editor cannot give bytes for its text, so neither the save nor the wizard gets any.
    editor.unstorable = "Line 1 holds a character the code page lacks.";
    document.save();
    EXPECT_EQ(folder.read("A.CMD"), "old");
    EXPECT_TRUE(window.Dirty);
    // Exit's save question: answered Yes, nothing was written, so the exit stops.
    boxes.answers = {platform::id::Yes};
    EXPECT_TRUE(document.QuerySaveChanges());
    EXPECT_EQ(folder.read("A.CMD"), "old");
    EXPECT_FALSE(document.prepareWizard());
    EXPECT_EQ(sys.HeldEditorText, "");
    // Each refusal appends its own ending to the reason, and the save question's box comes between
    // them.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Line 1 holds a character the code page lacks. The file was not written.",
                              "message 104",
                              "Line 1 holds a character the code page lacks. The file was not written.",
                              "Line 1 holds a character the code page lacks. The command wizard was not opened.",
                          }));
}

TEST_F(EditorDocumentTest, TheDialMenuFlagDisablesOnAnyZero)
{
    struct Case {
        const char* value;
        const char* caption;
        bool enabled;
    };
    // ",0" and ",10" disable the item, ",1" enables it, and no flag at all leaves it enabled; the
    // caption is the text before the comma.
    for (auto [value, caption, enabled] : {Case{"Dial(&D),0", "Dial(&D)", false}, Case{"Dial(&D),1", "Dial(&D)", true},
                                           Case{"Dial(&D),10", "Dial(&D)", false}, Case{"Dial(&D)", "Dial(&D)", true}}) {
        auto flagged = splitFlaggedText(value);
        EXPECT_EQ(flagged.caption, caption) << value;
        EXPECT_EQ(flagged.enabled, enabled) << value;
    }
}

TEST_F(EditorDocumentTest, EveryCountedMenuMemberMustBePresent)
{
    // A MemberCnt of 11 with only ten members fails with message 101.
    std::string menus = "[Menu1 Caption]\r\nMemberCnt=11\r\n";
    for (int k = 1; k <= 10; ++k)
        menus += "Member" + std::to_string(k) + "=m" + std::to_string(k) + "\r\n";
    menus += "[Menu2 Caption]\r\nMemberCnt=0\r\n[Menu3 Caption]\r\nTitle=Dial(&D),0\r\nMemberCnt=0\r\n"
             "[Menu4 Caption]\r\nMemberCnt=0\r\n";
    writeIni(menus);
    EXPECT_FALSE(LoadMainTexts(sys, window));
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101"});
    // With Member11 added the load succeeds, and Menu3's flag 0 disables the dial menu.
    menus.insert(menus.find("[Menu2"), "Member11=unused\r\n");
    writeIni(menus);
    ASSERT_TRUE(LoadMainTexts(sys, window));
    EXPECT_EQ(window.menus[0].members.size(), 11u);
    EXPECT_FALSE(window.dialMenuEnabled);
    EXPECT_EQ(window.menus[2].title, "Dial(&D)");
    // The caption is built from ExeTitle and the untitled text.
    EXPECT_EQ(sys.ExeTitle, "PARVANE");
    EXPECT_EQ(window.caption, "PARVANE - Untitled");
}

} // namespace
} // namespace command_sender
