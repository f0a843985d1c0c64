#include <QLabel>
#include <QRegularExpression>
#include <functional>

#include "composer/app/back_colour.h"
#include "composer/app/tests/main_form_fixture.h"
#include "composer/core/messages.h"

namespace composer::testing {
namespace {

// Runs a function at every event of one type that reaches an object.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : QObject(watched), m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

using StartupTest = MainFormTest;

TEST_F(StartupTest, RefusesScreensNarrowerThan800Pixels)
{
    for (int width : {799, 800}) {
        platform::MessageBoxRecorder recorder;
        QjState state;
        QuorvelMainForm window(state, program.path(), current.path());
        EXPECT_EQ(window.load(width), width == 800) << width;
        if (width == 799) {
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(recorder.boxes[0].text, message::ScreenBeyond800);
            EXPECT_EQ(recorder.boxes[0].title, "Quorvel");
        } else {
            EXPECT_TRUE(recorder.boxes.empty());
        }
    }
}

TEST_F(StartupTest, SetsTheEditingStateAndLightsTheLibrary)
{
    addPicture("b.bmp", 10, 10);
    addPicture("A.BMP", 10, 10);
    addPicture("c.txt", 10, 10);
    start();
    EXPECT_EQ(qj.SelItem, item::Logo);
    for (const auto& flags : {qj.Bold, qj.Italic, qj.Under})
        EXPECT_EQ(flags, (std::array<int, 3>{style::Off, style::Off, style::Off}));
    EXPECT_EQ(qj.FSize, (std::array<double, 3>{24, 18, 12}));
    EXPECT_EQ(qj.FName[0], "Century Gothic");
    EXPECT_EQ(qj.MaterialDir, program / "Material");
    EXPECT_EQ(qj.LogoDir, program / "logo");
    EXPECT_EQ(qj.FileNo, "0001");
    EXPECT_EQ(qj.CurFontText, "Font");
    EXPECT_EQ(qj.CurSizeText, "Size");
    EXPECT_EQ(control<QLineEdit>("Text13")->text(), " 0%");
    EXPECT_EQ(backColourOf(control<QWidget>("File1")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::Highlight);
    // Family names as a user knows them: no foundry, each once.
    auto* fonts = control<QComboBox>("Combo1");
    EXPECT_GT(fonts->count(), 0);
    QStringList families;
    for (int i = 0; i < fonts->count(); ++i)
        families << fonts->itemText(i);
    EXPECT_TRUE(families.filter(QRegularExpression(" \\[.*\\]$")).isEmpty()) << families.join(", ").toStdString();
    EXPECT_EQ(families.removeDuplicates(), 0);
    // Only bitmaps, whatever the case of their extension, in name order.
    auto* list = control<QListWidget>("File1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "A.BMP");
    EXPECT_EQ(list->item(1)->text(), "b.bmp");
    EXPECT_TRUE(messages().empty());
}

TEST_F(StartupTest, TakesTheNextNumberFromTheCounterFile)
{
    current.write("num.dat", "0012\r\n");
    start();
    EXPECT_EQ(qj.FileNo, "0013");
}

TEST_F(StartupTest, StartsWithAnEmptyListWithoutMaterialFolder)
{
    start();
    EXPECT_EQ(control<QListWidget>("File1")->count(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(StartupTest, ControlsLieAtTheirDesignedPlaces)
{
    start();
    struct Place {
        const char* name;
        QRect place;
    };
    // Twips of the design divided by 15.
    const Place places[] = {
        {"File1", {136, 88, 129, 74}},    {"Command1", {272, 88, 49, 41}},   {"Command14", {272, 136, 49, 41}},
        {"Picture1", {136, 192, 104, 103}}, {"Label4", {16, 96, 113, 17}},   {"Label6", {24, 360, 105, 17}},
        {"Text4", {144, 376, 177, 18}},   {"Combo1", {144, 408, 193, 25}},   {"Combo2", {144, 432, 97, 25}},
        {"ImageU", {312, 432, 25, 25}},   {"Command10", {344, 272, 105, 25}}, {"Text13", {456, 272, 121, 25}},
        {"Image4", {584, 272, 25, 25}},   {"Command9", {344, 344, 113, 33}}, {"Command6", {344, 408, 169, 49}},
        {"Image7", {568, 424, 47, 22}},
    };
    for (const Place& place : places)
        EXPECT_EQ(control<QWidget>(place.name)->geometry(), place.place) << place.name;
    EXPECT_EQ(control<QWidget>("Picture2")->geometry(), QRect(328, 72, 289, 134));
    // The whole sample shows inside it.
    const QWidget* surface = logo()->parentWidget();
    EXPECT_EQ(surface->size(), QSize(288, 130));
    EXPECT_TRUE(control<QWidget>("Picture2")->rect().contains(surface->geometry()));
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_EQ(logo()->pos(), QPoint(16, 16));
    EXPECT_EQ(line(2)->geometry(), QRect(16, 72, 297, 33));
    // Used but never seen: right of the window's visible area.
    for (const char* hidden : {"Text14", "Text15", "Command2", "Command5"})
        EXPECT_GE(control<QWidget>(hidden)->x(), form->width()) << hidden;
}

// What a window that opens with its first file chosen holds once it has
// settled: that file checked and previewed, or refused with one message.
struct OpenedWindow {
    std::vector<std::string> messages;
    QString checkedPath;
    QSize preview;
    int logoOk = 0;
};

// The list takes the focus, and with it its first file, as the window opens;
// the file is read only after the window's first paint.
TEST_F(StartupTest, TheFirstFileIsCheckedRightAfterTheFirstPaint)
{
    struct Case {
        int width;
        OpenedWindow expected;
    };
    const Case cases[] = {
        {40, {{}, "a.bmp", QSize(40, 30), 1}},
        {120, {{std::string(message::FileCheck)}, "a.bmp", QSize(0, 0), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::filesystem::remove_all(program / "Material");
        addPicture("a.bmp", c.width, 30);
        addPicture("b.bmp", 20, 20);
        boxes.boxes.clear();
        qj = QjState();
        start();
        auto* text1 = control<QLineEdit>("Text1");
        bool readBeforePaint = false;
        bool painted = false;
        auto* watch = new EventWatch(form.get(), QEvent::Paint, [&] {
            readBeforePaint = readBeforePaint || (!painted && !text1->text().isEmpty());
            painted = true;
        });
        showActive();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !text1->text().isEmpty(); }));
        delete watch;
        EXPECT_TRUE(painted);
        EXPECT_FALSE(readBeforePaint);
        EXPECT_EQ(messages(), c.expected.messages);
        EXPECT_TRUE(text1->text().endsWith(c.expected.checkedPath)) << text1->text().toStdString();
        EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), c.expected.preview);
        EXPECT_EQ(qj.LogoOk, c.expected.logoOk);
        EXPECT_EQ(backColourOf(control<QWidget>("Command1")), BackColour::Highlight);
        form.reset();
    }
}

// The first file is checked before the user's first action, as it was when
// the window opened with it checked: a line selected at once stays selected.
TEST_F(StartupTest, AnActionAtOnceFindsTheFirstFileChecked)
{
    addPicture("a.bmp", 40, 30);
    start();
    bool painted = false;
    new EventWatch(form.get(), QEvent::Paint, [&] { painted = true; });
    form->show();
    // The list takes its first file as the window opens, and the click
    // comes before the window has painted.
    clickFile("a.bmp");
    click("Label6");
    ASSERT_FALSE(painted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }));
    // Whatever the first paint left queued.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(control<QLabel>("Picture1")->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(qj.LogoOk, 1);
    EXPECT_EQ(qj.SelItem, item::Line2);
    EXPECT_EQ(backColourOf(control<QWidget>("Label6")), BackColour::Highlight);
    EXPECT_EQ(backColourOf(control<QWidget>("Label4")), BackColour::ButtonFace);
}

TEST_F(StartupTest, ClosingTheWindowEndsTheProgram)
{
    start();
    QSignalSpy ended(form.get(), &QuorvelMainForm::programEnded);
    form->close();
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
} // namespace composer::testing
