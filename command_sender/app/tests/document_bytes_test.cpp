// The main window's document as bytes on disk: what is opened, saved and
// sent keeps the bytes and the encoding it came in.
#include <QKeyEvent>
#include <QWindow>
#include <ostream>
#include <string>
#include <vector>

#include "command_sender/app/tests/main_window_fixture.h"
#include "command_sender/core/text_file.h"

namespace command_sender::app {
namespace {

// A key as X11 hands it to Qt: Qt key, modifiers, key code, keysym, X
// modifier state and the text it types.
struct NativeKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode;
    quint32 keysym;
    quint32 state;
    QString text;
};

const NativeKey CtrlEnd{Qt::Key_End, Qt::ControlModifier, 115, 0xFF57, 0x4, {}};
const NativeKey Euro{0x20AC, Qt::NoModifier, 26, 0x20AC, 0x80, QStringLiteral("\u20AC")};    // AltGr+E
const NativeKey Omega{0x3A9, Qt::ShiftModifier, 52, 0x7D9, 0x81, QStringLiteral("\u03A9")}; // Greek layout

class DocumentBytesTest : public testing::MainWindowTest {
protected:
    // The window active and the editor focused, as after a click into it.
    void focusEditor(MainWindow& window)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.editor().setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.editor().hasFocus(); }, 5000));
    }

    // Press and release to the top-level window, which hands the key to the
    // focused control as it does for the window system.
    static void press(MainWindow& window, const NativeKey& key)
    {
        for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.key, key.modifiers, key.keycode, key.keysym, key.state, key.text);
            QApplication::sendEvent(window.windowHandle(), &event);
        }
    }
};

// Every byte but the line ends in the PC's single-byte code page; 0xA0 is
// the no-break space, 0xC9 an accented capital in a file name.
std::string codePageDocument()
{
    std::string bytes = "000123,1,1,0,C:\\LOG\\R\xC9SUM\xC9.LOG\r\n/20-00/;DATA\\PLU\xC9\xA0.CSV\r\n";
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n')
            bytes += static_cast<char>(c);
    return bytes + "\r\n";
}

TEST_F(DocumentBytesTest, OpenAndSaveWithoutAnEditKeepsEveryByteAndSendsThemUnchanged)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    const std::string original = codePageDocument();
    answerDialogs(folder.write("shop.cmd", original).string());
    window->fileCommand(0); // Open
    EXPECT_FALSE(window->state().Dirty);

    window->editor().setFocus();
    QTest::keyClick(&window->editor(), Qt::Key_End); // a move, no edit
    window->fileCommand(2);                          // Save
    EXPECT_EQ(folder.read("shop.cmd"), original);

    library.returnCodes = {-1, 0};
    window->fileCommand(4); // Communication
    EXPECT_EQ(temp(), original);
}

TEST_F(DocumentBytesTest, AnEditKeepsTheEncodingTheFileCameIn)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    struct Case {
        std::string body;
        std::string euro; // the typed euro sign in the file's encoding
        std::string mark; // what comes before the header
    };
    // A file whose only letter outside ASCII is its last byte ends inside a
    // UTF-8 character: it is no UTF-8, and that byte stays in it. A UTF-8
    // file's byte order mark stays too.
    for (const Case& test : {Case{"R\xC9SUM\xC9", "\x80", ""}, Case{"R\xC3\x89SUM\xC3\x89", "\xE2\x82\xAC", ""},
                             Case{"PR\xC9", "\x80", ""}, Case{"R\xC3\x89SUM\xC3\x89", "\xE2\x82\xAC", "\xEF\xBB\xBF"}}) {
        answerDialogs(folder.write("shop.cmd", test.mark + "000123,1,1,0,x\r\n/20-00/;" + test.body).string());
        window->fileCommand(0);
        focusEditor(*window);
        press(*window, CtrlEnd);
        press(*window, Euro);
        QTest::keyClicks(&window->editor(), ".CSV");
        window->fileCommand(2);
        EXPECT_EQ(folder.read("shop.cmd"), test.mark + "000123,1,1,0,x\r\n/20-00/;" + test.body + test.euro + ".CSV");
    }
}

// A document typed into at its end: the euro sign goes in as the code
// page's byte and every other byte stays, line ends included, on disk and
// in the sent file.
struct TypedDocumentCase {
    const char* name;
    std::string original;
    std::vector<QChar> shown; // what the editor shows of the original
};

void PrintTo(const TypedDocumentCase& c, std::ostream* out) { *out << c.name; }

class TypingIntoADocument : public DocumentBytesTest, public ::testing::WithParamInterface<TypedDocumentCase> {};

TEST_P(TypingIntoADocument, KeepsEveryOtherByteOnDiskAndInTheSentFile)
{
    const TypedDocumentCase& c = GetParam();
    auto window = started();
    ASSERT_TRUE(activated(*window));
    answerDialogs(folder.write("shop.cmd", c.original).string());
    window->fileCommand(0);
    const QString shown = window->editor().toPlainText();
    for (const QChar character : c.shown)
        EXPECT_TRUE(shown.contains(character)) << "U+" << std::hex << static_cast<unsigned>(character.unicode());

    focusEditor(*window);
    press(*window, CtrlEnd);
    press(*window, Euro);
    window->fileCommand(2); // Save
    EXPECT_EQ(folder.read("shop.cmd"), c.original + "\x80");
    library.returnCodes = {-1, 0};
    window->fileCommand(4); // Communication
    EXPECT_EQ(temp(), c.original + "\x80");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TypingIntoADocument,
    ::testing::Values(
        // The row 80 to 9F hex holds letters and signs; its undefined codes stay themselves.
        TypedDocumentCase {"SingleByteCodePage", codePageDocument(), {QChar(0x20AC), QChar(0x0178), QChar(0x0081)}},
        TypedDocumentCase {"LineFeeds", "000123,1,1,0,LOG\xC9\n/20-00/;PR\xC9IS\n", {}},
        TypedDocumentCase {"CarriageReturnLineFeeds", "000123,1,1,0,LOG\xC9\r\n/20-00/;PR\xC9IS\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentBytesTest, ACharacterTheCodePageCannotHoldIsNeitherSavedNorSentAndTheFileKeepsItsBytes)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    const std::string original = "000123,1,1,0,LOG\xC9\r\n/20-00/;PR\xC9IS";
    answerDialogs(folder.write("shop.cmd", original).string());
    window->fileCommand(0);
    focusEditor(*window);
    press(*window, CtrlEnd);
    press(*window, Omega);

    window->fileCommand(2); // Save
    EXPECT_EQ(folder.read("shop.cmd"), original);
    EXPECT_TRUE(window->state().Dirty);
    library.returnCodes = {-1, 0}; // a run that ends, should it start
    window->fileCommand(4);        // Communication
    EXPECT_FALSE(tempExists());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes) {
        EXPECT_NE(box.text.find("Line 2 holds the character \"\u03A9\" (U+03A9)"), std::string::npos) << box.text;
        EXPECT_EQ(box.title, window->state().caption);
    }
}

TEST_F(DocumentBytesTest, ADocumentCutAtTheLimitIsSentAsItsWholeLines)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    std::string document = "000123,1,2,0,RUN.LOG\r\n";
    while (document.size() < 40000)
        document += "/20-00/;DATA\\PLU" + std::to_string(document.size()) + "\r\n";
    answerDialogs(folder.write("big.cmd", document).string());
    window->fileCommand(0); // Open: message 105
    library.returnCodes = {-1, 0};
    window->fileCommand(4); // Communication
    // The line the cut falls in would be another file name: it stays behind.
    EXPECT_EQ(temp(), document.substr(0, document.rfind('\n', MaxTextBytes - 1) + 1));
}

} // namespace
} // namespace command_sender::app
