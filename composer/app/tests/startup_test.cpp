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
    // The designed box, widened to hold the sample and its border.
    EXPECT_EQ(control<QWidget>("Picture2")->geometry(), QRect(328, 72, 292, 134));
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

// The canvas's sunken border shows two lines deep on all four sides around
// the whole sample: shadow above and left, light below and right.
TEST_F(StartupTest, TheCanvasShowsItsWholeSunkenBorder)
{
    start();
    auto* canvas = control<QWidget>("Picture2");
    const QImage shot = canvas->grab().toImage();
    const int right = shot.width() - 1, bottom = shot.height() - 1;
    const QRgb outerShadow = qRgb(128, 128, 128), innerShadow = qRgb(64, 64, 64);
    const QRgb outerLight = qRgb(255, 255, 255), innerLight = qRgb(212, 208, 200);
    for (int y : {4, shot.height() / 2, bottom - 4}) {
        EXPECT_EQ(shot.pixel(0, y), outerShadow) << y;
        EXPECT_EQ(shot.pixel(1, y), innerShadow) << y;
        EXPECT_EQ(shot.pixel(right - 1, y), innerLight) << y;
        EXPECT_EQ(shot.pixel(right, y), outerLight) << y;
    }
    for (int x : {4, shot.width() / 2, right - 4}) {
        EXPECT_EQ(shot.pixel(x, 0), outerShadow) << x;
        EXPECT_EQ(shot.pixel(x, 1), innerShadow) << x;
        EXPECT_EQ(shot.pixel(x, bottom - 1), innerLight) << x;
        EXPECT_EQ(shot.pixel(x, bottom), outerLight) << x;
    }
    EXPECT_EQ(logo()->parentWidget()->geometry(), QRect(2, 2, 288, 130));
}

// The list taking the focus, as the window opens or by the Tab key, chooses
// no file: nothing is checked, the preview stays empty and "Select" does
// nothing until the user picks a file, which is then checked.
TEST_F(StartupTest, TheListTakingTheFocusChoosesNoFile)
{
    struct Case {
        int firstWidth;
        std::vector<std::string> messagesOnPick;
        QSize previewOnPick;
    };
    const Case cases[] = {{40, {}, QSize(40, 30)}, {120, {std::string(message::FileCheck)}, QSize(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstWidth);
        std::filesystem::remove_all(program / "Material");
        addPicture("a.bmp", c.firstWidth, 30);
        addPicture("b.bmp", 20, 20);
        boxes.boxes.clear();
        qj = QjState();
        start();
        auto* list = control<QListWidget>("File1");
        auto* text1 = control<QLineEdit>("Text1");
        auto* preview = control<QLabel>("Picture1");
        bool painted = false;
        new EventWatch(form.get(), QEvent::Paint, [&] { painted = true; });
        showActive();
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }));
        // Round the focus chain by Tab until the list has taken the focus
        // again, and once more onto it if it had it from the start.
        for (int tabs = 0; tabs < 64 && !(tabs > 0 && list->hasFocus()); ++tabs)
            typeKey(Qt::Key_Tab);
        ASSERT_TRUE(list->hasFocus());
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(text1->text().isEmpty()) << text1->text().toStdString();
        EXPECT_TRUE(preview->pixmap().isNull());
        EXPECT_EQ(qj.LogoOk, 0);
        click("Command1");
        EXPECT_FALSE(logo()->holdsPicture());
        EXPECT_EQ(qj.HistCount, 0);

        // The user's first key in the list picks its first file.
        list->setFocus(Qt::TabFocusReason);
        typeKey(Qt::Key_Down);
        EXPECT_TRUE(text1->text().endsWith("a.bmp")) << text1->text().toStdString();
        EXPECT_EQ(messages(), c.messagesOnPick);
        EXPECT_EQ(preview->pixmap().size(), c.previewOnPick);
        form.reset();
    }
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
