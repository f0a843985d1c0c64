// The main window's controls at their designed places (twips / 15), and the
// wiring of their events to the handlers.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "composer/app/back_colour.h"
#include "composer/app/canvas.h"
#include "composer/app/canvas_items.h"
#include "composer/app/clickable_label.h"
#include "composer/app/file_list_box.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/core/messages.h"
#include "platform/twips.h"

namespace composer {
namespace {

// Controls that are used but never seen lie right of the visible area.
constexpr int kOutOfViewLeft = 672;

// Handed to the ItemMover in createCanvas as the view whose drag limits its drags and nudges use.
constexpr int kMainView = 0;  // the 1X window's drag limits

// Each of the four designed twip values is converted to pixels separately; for example
// placeOf(240, 1440, 1695, 255) gives a box at 16, 96 of 113 x 17 dots.
QRect placeOf(int left, int top, int width, int height)
{
    using platform::pixelsFromTwips;
    return {pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width), pixelsFromTwips(height)};
}

// Names and places a control already parented at its construction, and hands the same pointer back
// so that creating, naming and placing fit in one expression.
template <typename Control>
Control* placed(Control* control, const char* name, QRect place)
{
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

} // namespace

// The create steps run in this order because each later step uses what an earlier one made:
// createRateAndSaveControls shows a look from m_historyLooks, which createLibraryControls fills,
// and connectControls needs every control and the canvas items to exist.
QuorvelMainForm::QuorvelMainForm(QjState& qj, std::filesystem::path programFolder,
                                 std::filesystem::path currentFolder, const FirstFrameLooksSource& firstFrameLooks,
                                 QWidget* parent)
    : QWidget(parent), m_qj(qj), m_firstFrameLooks(firstFrameLooks), m_programFolder(std::move(programFolder)),
      m_currentFolder(std::move(currentFolder))
{
    setObjectName("QuorvelMainForm");
    setWindowTitle(QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size())));
    // showFirstFrameLooks accepts a prepared background only when its size equals this fixed size.
    setFixedSize(kMainWindowSize);
    // The background comes with the first frame's looks.
    setAutoFillBackground(true);

    createLibraryControls();
    createCanvas();
    createTextControls();
    createRateAndSaveControls();
    createOutOfViewControls();
    connectControls();
}

// A look that did not come (the helper never drew) is drawn here.
void QuorvelMainForm::showFirstFrameLooks(FirstFrameLooks looks)
{
    // Each look is checked before use: a background of another size, a null style-button picture
    // or a help picture of the wrong size is drawn here instead.
    QPalette background = palette();
    // Moved in: the picture becomes the pixmap without a copy.
    background.setBrush(QPalette::Window, looks.windowBackground.size() == size()
                                              ? QPixmap::fromImage(std::move(looks.windowBackground))
                                              : mainWindowBackground(size()));
    setPalette(background);
    // Same order as the ImageB, ImageI, ImageU buttons made in createTextControls, so index i
    // pairs each button with its letter.
    const StyleLetter letters[] = {StyleLetter::Bold, StyleLetter::Italic, StyleLetter::Underline};
    for (std::size_t i = 0; i < m_styleButtons.size(); ++i) {
        const QImage& look = looks.styleButtonsOff[i];
        m_styleButtons[i]->setPixmap(look.isNull() ? styleButtonPicture(letters[i], false) : QPixmap::fromImage(look));
    }
    m_image7->setPixmap(looks.helpButton.size() == m_image7->size() ? QPixmap::fromImage(looks.helpButton)
                                                                     : helpButtonPicture(m_image7->size()));
}

QuorvelMainForm::~QuorvelMainForm() = default;

void QuorvelMainForm::createLibraryControls()
{
    m_label4 = placed(new ClickableLabel(" Graphic Logo box", this), "Label4", placeOf(240, 1440, 1695, 255));
    m_file1 = placed(new FileListBox(this), "File1", placeOf(2040, 1320, 1935, 1110));
    m_command1 = placed(new QPushButton("Select", this), "Command1", placeOf(4080, 1320, 735, 615));
    m_command14 = placed(new QPushButton("Cancel", this), "Command14", placeOf(4080, 2040, 735, 615));
    placed(new QLabel(" preview", this), "Label11", placeOf(240, 2880, 1335, 255));
    m_picture1 = placed(new QLabel(this), "Picture1", placeOf(2040, 2880, 1563, 1558));
    // The palette's Window colour is painted only with auto-fill on, so the white preview
    // background needs both of the steps below.
    m_picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = m_picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_picture1->setPalette(white);
    m_picture1->setAutoFillBackground(true);
    // showHistoryLook indexes this array by the look's numeric value, so the order here must
    // follow HistoryLook's values.
    m_historyLooks = {historyButtonPicture(HistoryLook::Ready), historyButtonPicture(HistoryLook::Pressed),
                      historyButtonPicture(HistoryLook::Unavailable)};
}

void QuorvelMainForm::createCanvas()
{
    placed(new QLabel(" Graphic Logo Printing sample", this), "Label12", placeOf(5280, 600, 3600, 255));
    // The designed box of 4342 x 2010 twips with a sunken border: the
    // sample's 130 rows fill it between the border's top and bottom.
    constexpr int kCanvasBorder = 2;
    // At 15 twips a dot the box is 134 dots high; less a 2-dot border at top and bottom, that
    // leaves the 130 rows of the sample.
    const QRect canvasPlace = placeOf(4920, 1080, 4342, 2010);
    // The canvas gets its content through the sampleShown callback, so it draws whatever the items
    // hold at the moment it paints.
    m_canvas = new Canvas([this] { return sampleShown(); }, this, 1.0, kCanvasBorder, canvasPlace.size());
    m_canvas->setObjectName("Picture2");
    m_canvas->move(canvasPlace.topLeft());
    const Sample start = initialSample(m_qj);
    m_image1 = new LogoItem(m_canvas->surface());
    m_image1->setObjectName("Image1");
    m_image1->move(start.logoLeft, start.logoTop);
    // Designed widths of the three labels; 495 twips (33 dots) high.
    constexpr std::array<int, kLineCount> kLabelWidths{4335, 4455, 4290};
    for (int line = 0; line < kLineCount; ++line) {
        QSize box(platform::pixelsFromTwips(kLabelWidths[static_cast<std::size_t>(line)]),
                  platform::pixelsFromTwips(495));
        // Line numbers are Line1 plus the index, so the three lines take consecutive numbers;
        // connectControls reaches them by counting from Logo to Line3.
        auto* label = new LineItem(item::Line1 + line, box, m_canvas->surface());
        label->setObjectName(QString("Label%1").arg(line + 1));
        label->move(start.lines[static_cast<std::size_t>(line)].left, start.lines[static_cast<std::size_t>(line)].top);
        // Lines start closed to the mouse, matching highlightLogo, which opens only the logo.
        label->setItemEnabled(false);
        m_lines[static_cast<std::size_t>(line)] = label;
    }
    // Built only after the logo and all three lines exist, since the mover is handed these items.
    m_canvasItems = std::make_unique<CanvasItems>(m_image1, m_lines);
    m_mover = std::make_unique<ItemMover>(m_qj, kMainView, *m_canvasItems);
    m_image6 = new QLabel(m_canvas->surface());
    m_image6->setObjectName("Image6");
    m_image6->setPixmap(markerPicture());
    m_image6->resize(32, 32);
    // The marker lets clicks through to the items beneath it and stays hidden until Command1_Click
    // places it 15 dots above and left of the logo; raise keeps it above the items created before
    // it.
    m_image6->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image6->hide();
    m_image6->raise();
}

void QuorvelMainForm::createTextControls()
{
    constexpr std::array<int, kLineCount> kTops{5160, 5400, 5640};
    // One font shared by the three boxes: the face is looked up once.
    const QFont entryFont = entryBoxFont();
    for (int line = 0; line < kLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        auto name = QString("Label%1").arg(line + 5).toLatin1();
        m_lineSelectors[index] = placed(new ClickableLabel(QString(" Text%1").arg(line + 1), this), name.constData(),
                                        placeOf(360, kTops[index], 1575, 255));
        name = QString("Text%1").arg(line + 2).toLatin1();
        m_entryBoxes[index] = placed(new QLineEdit(this), name.constData(), placeOf(2160, kTops[index], 2655, 270));
        m_entryBoxes[index]->setFont(entryFont);
        m_entryBoxes[index]->setMaxLength(32767);
    }
    placed(new QLabel(" Font", this), "Label8", placeOf(480, 6120, 1455, 255));
    placed(new QLabel(" Size", this), "Label9", placeOf(480, 6480, 1455, 255));
    m_combo1 = placed(new QComboBox(this), "Combo1", placeOf(2160, 6120, 2895, 375));
    m_combo2 = placed(new QComboBox(this), "Combo2", placeOf(2160, 6480, 1455, 375));
    // NoInsert keeps typed text from becoming a new entry; typed characters are also taken by
    // eventFilter before they reach the lists.
    for (QComboBox* list : {m_combo1, m_combo2}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    m_combo2->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24"});
    // With no entry chosen, the edit text shows "Size" as a caption; load does the same with
    // "Font" for the other list.
    m_combo2->setCurrentIndex(-1);
    m_combo2->setEditText("Size");
    // Their looks come with the first frame's (showFirstFrameLooks).
    const char* names[] = {"ImageB", "ImageI", "ImageU"};
    for (int i = 0; i < 3; ++i) {
        // At 15 twips a dot the three buttons sit at x 248, 280 and 312, each 25 x 25 dots.
        auto* button = placed(new ClickableLabel(QString(), this), names[i], placeOf(3720 + 480 * i, 6480, 375, 375));
        button->setProperty("styleOn", false);
        m_styleButtons[static_cast<std::size_t>(i)] = button;
    }
}

void QuorvelMainForm::createRateAndSaveControls()
{
    m_command10 = placed(new QPushButton("Black Rate%", this), "Command10", placeOf(5160, 4080, 1575, 375));
    m_text13 = placed(new QLineEdit(this), "Text13", placeOf(6840, 4080, 1815, 375));
    m_image4 = placed(new ClickableLabel(QString(), this), "Image4", placeOf(8760, 4080, 375, 375));
    // Needs m_image4 from the line above and the looks from createLibraryControls; the back button
    // starts unavailable because the history is empty.
    showHistoryLook(HistoryLook::Unavailable);
    m_command9 = placed(new QPushButton("Zoom in 1.5X", this), "Command9", placeOf(5160, 5160, 1695, 495));
    m_command6 = placed(new QPushButton("Save/Back", this), "Command6", placeOf(5160, 6120, 2535, 735));
    m_image7 = placed(new ClickableLabel(QString(), this), "Image7", placeOf(8520, 6360, 705, 330));
    m_image7->setCursor(Qt::PointingHandCursor);
}

void QuorvelMainForm::createOutOfViewControls()
{
    // These places are in pixels, not twips, so they skip placeOf.
    const int left = kOutOfViewLeft;
    m_text1 = placed(new QLineEdit(this), "Text1", QRect(left, 0, 160, 20));
    m_text14 = placed(new QLineEdit(this), "Text14", QRect(left, 24, 80, 20));
    m_text15 = placed(new QLineEdit(this), "Text15", QRect(left, 48, 80, 20));
    m_text16 = placed(new QLineEdit(this), "Text16", QRect(left, 72, 80, 20));
    m_text17 = placed(new QLineEdit(this), "Text17", QRect(left, 96, 80, 20));
    // Nudge buttons: up, right, down, left, arranged as a cross.
    const char* names[] = {"Command2", "Command3", "Command4", "Command5"};
    // Up, right, down, left: the same order as the names here, the arrow pictures chosen by index
    // and the nudges in connectControls, so the i-th entries of all of them must agree.
    const QPoint places[] = {{left + 40, 200}, {left + 80, 232}, {left + 40, 264}, {left, 232}};
    for (int i = 0; i < 4; ++i) {
        auto* button = placed(new QPushButton(this), names[i], QRect(places[i], QSize(41, 33)));
        button->setIcon(arrowPicture(static_cast<ArrowDirection>(i)));
        button->setIconSize({25, 25});
        m_arrowButtons[static_cast<std::size_t>(i)] = button;
    }
}

void QuorvelMainForm::connectControls()
{
    // A file is checked at every click on it, also on the file already
    // chosen, and at every change of the chosen file by the keyboard: a
    // press that changes the row waits for its release.
    connect(m_file1, &QListWidget::currentRowChanged, this, [this] {
        // While the left button is held over the list, a row change is left to the release in
        // eventFilter, so a click that changes the row gives one check, not two.
        if (!m_file1Pressed)
            File1_Click();
    });
    // The list's mouse presses and releases arrive at its viewport, not at the list itself, so the
    // filter goes there.
    m_file1->viewport()->installEventFilter(this);
    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(m_image4, &ClickableLabel::clicked, this, [this] { Image4_Click(); });
    connect(m_command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(m_image7, &ClickableLabel::clicked, this, [this] { Image7_Click(); });
    connect(m_label4, &ClickableLabel::clicked, this, [this] { Label4_Click(); });
    for (int line = 0; line < kLineCount; ++line) {
        const auto index = static_cast<std::size_t>(line);
        connect(m_lineSelectors[index], &ClickableLabel::clicked, this, [this, line] { selectLine(line); });
        connect(m_entryBoxes[index], &QLineEdit::textChanged, this, [this, line] { entryBoxChanged(line); });
        m_entryBoxes[index]->installEventFilter(this);
    }
    // These two hidden boxes are watched only for gaining the focus.
    for (QWidget* sink : {static_cast<QWidget*>(m_text14), static_cast<QWidget*>(m_text15)})
        sink->installEventFilter(this);
    // An editable list hands keys straight to its text field, past its
    // filters: both are watched.
    for (QComboBox* list : {m_combo1, m_combo2}) {
        list->installEventFilter(this);
        list->lineEdit()->installEventFilter(this);
    }
    // activated fires on every choice the user makes, including the entry already shown, but not
    // on the setCurrentIndex calls made from code.
    connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(m_combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    const StyleLetter letters[] = {StyleLetter::Bold, StyleLetter::Italic, StyleLetter::Underline};
    for (int i = 0; i < 3; ++i)
        connect(m_styleButtons[static_cast<std::size_t>(i)], &ClickableLabel::clicked, this,
                [this, letter = letters[i]] { styleButtonClicked(letter); });
    const Nudge nudges[] = {Nudge::Up, Nudge::Right, Nudge::Down, Nudge::Left};
    for (int i = 0; i < 4; ++i)
        connect(m_arrowButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, nudge = nudges[i]] { m_mover->nudge(nudge); });
    for (int number = item::Logo; number <= item::Line3; ++number) {
        CanvasItem* canvasItem = m_canvasItems->item(number);
        // Presses go through the form first, while moves and releases go straight to the mover
        // with the item's number.
        connect(canvasItem, &CanvasItem::mouseDown, this, [this, number](const MouseInput& input) {
            itemMouseDown(number, input);
        });
        connect(canvasItem, &CanvasItem::mouseMove, this, [this, number](const MouseInput& input) {
            m_mover->mouseMove(number, input.button, input.x, input.y);
        });
        connect(canvasItem, &CanvasItem::mouseUp, this, [this, number](const MouseInput& input) {
            m_mover->mouseUp(number, input.button);
        });
    }
    connect(m_command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(m_command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

} // namespace composer
