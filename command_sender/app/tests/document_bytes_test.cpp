// The main window's document as bytes on disk: what is opened, saved and
// sent keeps the bytes and the encoding it came in.
#include "command_sender/app/tests/main_window_fixture.h"
#include "command_sender/core/text_file.h"

namespace command_sender::app {
namespace {

class DocumentBytesTest : public testing::MainWindowTest {};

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
    for (const std::string& body : {std::string("R\xC9SUM\xC9"), std::string("R\xC3\x89SUM\xC3\x89")}) {
        answerDialogs(folder.write("shop.cmd", "000123,1,1,0,x\r\n/20-00/;" + body).string());
        window->fileCommand(0);
        window->editor().setFocus();
        window->editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&window->editor(), ".CSV");
        window->fileCommand(2);
        EXPECT_EQ(folder.read("shop.cmd"), "000123,1,1,0,x\r\n/20-00/;" + body + ".CSV");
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
