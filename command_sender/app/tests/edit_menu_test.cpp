// The editor's Edit menu as a person reaches it, by keys and by mouse: each
// entry works on the control that has the focus, Select All always on the
// editor.
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "command_sender/app/tests/main_window_fixture.h"

namespace command_sender::app {
namespace {

using testing::MainWindowTest;

enum EditEntry { Undo, Cut, Copy, Paste, Delete, SelectAll };

// How a person reaches an entry of the Edit menu: Alt+E and the entry's
// letter, or the mouse on the menu bar and then on the entry.
enum class Reach { Keys, Mouse };

void runEditEntry(MainWindow& window, Reach reach, EditEntry entry)
{
    static const char Letters[] = {'u', 't', 'c', 'p', 'l', 'a'};
    QMenu* menu = window.menu(1);
    if (reach == Reach::Keys) {
        QTest::keyClick(window.windowHandle(), Qt::Key_E, Qt::AltModifier);
    } else {
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) << "the Edit menu did not open";
    if (reach == Reach::Keys)
        QTest::keyClick(menu->windowHandle(), Letters[entry]);
    else
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window.menuItem(1, entry)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
}

TEST_F(MainWindowTest, EditMenuEntriesWorkOnTheEditorByKeysAndByMouse)
{
    // Before Delete and Cut the clipboard holds another text: a Delete that
    // copies, or a Cut that loses the text, shows in what it holds after.
    constexpr const char* Sentinel = "sentinel";
    struct Step {
        EditEntry entry;
        bool cursorToEnd; // Ctrl+End first: nothing selected
        const char* clipboardFirst; // nullptr: as the step before left it
        const char* text;
        const char* clipboard;
        const char* selected;
    };
    const Step steps[] = {
        {SelectAll, false, nullptr, "ABC DEF", "before", "ABC DEF"},
        {Copy, false, nullptr, "ABC DEF", "ABC DEF", "ABC DEF"},
        {Paste, true, nullptr, "ABC DEFABC DEF", "ABC DEF", ""},
        {Undo, false, nullptr, "ABC DEF", "ABC DEF", ""},
        {SelectAll, false, nullptr, "ABC DEF", "ABC DEF", "ABC DEF"},
        {Delete, false, Sentinel, "", Sentinel, ""},
        {Undo, false, nullptr, "ABC DEF", Sentinel, ""},
        {SelectAll, false, nullptr, "ABC DEF", Sentinel, "ABC DEF"},
        {Cut, false, Sentinel, "", "ABC DEF", ""},
        {Paste, false, nullptr, "ABC DEF", "ABC DEF", ""},
    };
    auto window = started();
    ASSERT_TRUE(activated(*window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (Reach reach : {Reach::Keys, Reach::Mouse}) {
        SCOPED_TRACE(reach == Reach::Keys ? "keys" : "mouse");
        window->editor().clear();
        window->editor().setFocus();
        QTest::keyClicks(&window->editor(), "ABC DEF");
        QApplication::clipboard()->setText("before");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.entry);
            if (step.cursorToEnd)
                QTest::keyClick(&window->editor(), Qt::Key_End, Qt::ControlModifier);
            if (step.clipboardFirst != nullptr)
                QApplication::clipboard()->setText(step.clipboardFirst);
            runEditEntry(*window, reach, step.entry);
            EXPECT_EQ(window->editor().toPlainText().toStdString(), step.text);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), step.clipboard);
            EXPECT_EQ(window->editor().textCursor().selectedText().toStdString(), step.selected);
            EXPECT_TRUE(window->editor().hasFocus());
        }
    }
}

TEST_F(MainWindowTest, SelectAllTakesTheEditorsTextWhateverControlHasTheFocus)
{
    auto window = started();
    ASSERT_TRUE(activated(*window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor().setPlainText("ABC DEF");
    // Another control with the focus: the other entries work on it.
    auto* box = new QLineEdit("in the box");
    window->statusBar()->addWidget(box);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
    for (Reach reach : {Reach::Keys, Reach::Mouse}) {
        SCOPED_TRACE(reach == Reach::Keys ? "keys" : "mouse");
        window->editor().moveCursor(QTextCursor::End);
        runEditEntry(*window, reach, SelectAll);
        EXPECT_EQ(window->editor().textCursor().selectedText().toStdString(), "ABC DEF");
        EXPECT_EQ(box->text().toStdString(), "in the box");
        EXPECT_TRUE(box->hasFocus());
    }
    // The other entries work on the box. (By mouse: a line edit drops its
    // selection when the menu bar takes the keyboard focus, as Qt's do.)
    box->selectAll();
    QApplication::clipboard()->setText("sentinel");
    runEditEntry(*window, Reach::Mouse, Cut);
    EXPECT_EQ(box->text().toStdString(), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "in the box");
    EXPECT_EQ(window->editor().toPlainText().toStdString(), "ABC DEF");
    runEditEntry(*window, Reach::Mouse, Undo);
    EXPECT_EQ(box->text().toStdString(), "in the box");
}

} // namespace
} // namespace command_sender::app
