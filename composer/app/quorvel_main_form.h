#pragma once
// QuorvelMainForm: the composer's 1X editing window. The user picks a library
// picture and selects it into the sample, types and styles three text lines,
// places everything on the canvas and saves the logo.
//
// The window owns no editing state of its own beyond its controls: the
// selection, fonts, styles, history, drag and file number live in the module
// state it is given (QjState); the items' places, the picture shown and the
// captions live in the canvas items; the sample is built from both whenever it
// is painted, measured or saved.
//
// Controls carry their names as object names ("File1", "Text2", "Label5", ...)
// so that tests and the zoom views find them.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "composer/app/artwork.h"
#include "composer/app/first_frame.h"
#include "composer/core/item_mover.h"
#include "composer/core/movement.h"
#include "composer/core/qj_state.h"
#include "composer/core/sample.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace composer {

class Canvas;
class CanvasItems;
class ClickableLabel;
class KeyPreview;
class LineItem;
class LogoItem;
struct MouseInput;

class QuorvelMainForm : public QWidget {
    Q_OBJECT
public:
    // programFolder holds "Material", "logo" and the help page; currentFolder
    // holds the counter file "num.dat". The background and the looks of the
    // style and help buttons come from firstFrameLooks, asked at the end of
    // the start-up, before the window is first shown.
    QuorvelMainForm(QjState& qj, std::filesystem::path programFolder, std::filesystem::path currentFolder,
                    const FirstFrameLooksSource& firstFrameLooks = drawFirstFrameLooks, QWidget* parent = nullptr);
    ~QuorvelMainForm() override;

    // The start-up after the single-instance test. False, after its message,
    // when the screen is too narrow; the program then ends.
    bool load(int screenWidthPixels);

    // The sample as the canvas shows it: the picture on the canvas (the
    // companion while a line is edited), the lines' captions.
    Sample sampleShown() const;
    // The sample as it is measured and saved: the selected picture itself
    // when the canvas holds one, the entry boxes' texts.
    Sample sampleToSave() const;

    // For the zoom views, which carry the scene between this window and
    // theirs; the canvas items and the other controls they find by name.
    const QImage& logoPicture() const { return m_picture5; }   // Picture5, the selected logo
    const QImage& logoCompanion() const { return m_picture4; } // Picture4, its companion
    void setPreview(const QImage& picture);                     // Picture1
    // Writes a line's entry box (line 0 to 2) and handles it as a change,
    // also when the text stays the same.
    void writeEntryBox(int line, const QString& text);
    void hideMarkerAndFrames();
    // Run by the start-up once the selection is known, to prepare the first
    // zoom view while the window loads.
    void setZoomPreparation(std::function<void()> prepare) { m_prepareZoom = std::move(prepare); }

signals:
    // The program ends: a window was closed or a logo was saved.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, one group of controls each.
    void createLibraryControls();
    void createCanvas();
    void createTextControls();
    void createRateAndSaveControls();
    void createOutOfViewControls();
    void connectControls();
    void showFirstFrameLooks(FirstFrameLooks looks);

    // Library pictures and history.
    void File1_Click();
    void Command1_Click();
    void Image4_Click();
    void Command14_Click();
    void Image7_Click();
    void showHistoryLook(HistoryLook look);
    void highlightLogo(bool selectButtonHighlighted);

    // Item selection and text lines; line is 0 to 2 for lines 1 to 3.
    void Label4_Click();
    void selectLine(int line);         // a click on Label5 to Label7
    void entryBoxClicked(int line);    // a click in Text2 to Text4
    void entryBoxKeyPress(int line);   // a key typed into Text2 to Text4
    void entryBoxChanged(int line);    // a change of Text2 to Text4
    void entryBoxKeyUp(int line);      // a key released in Text2 to Text4
    void Text2_GotFocus();
    void Text14_GotFocus();
    void Text15_GotFocus();
    void showLineStyle(int line);      // the line's styles, size and font shown
    void highlightLine(int line);      // the line lit as the item being edited
    void markLine(int line);           // marker and frame before the first save
    void applyLineFont(int line);
    void rememberListTexts();

    // Fonts, sizes and styles.
    void Combo1_Click();
    void Combo1_KeyPress();
    void Combo2_Click();
    void Combo2_KeyPress();
    void styleButtonClicked(StyleLetter letter);

    // Moving items: the mover moves them; a drag's start also hides the
    // marker and the frames.
    void itemMouseDown(int itemNumber, const MouseInput& input);

    // Rates and saving.
    void Command10_Click();
    void Command6_Click();

    bool selectedLine(int& line) const;

    QjState& m_qj;
    FirstFrameLooksSource m_firstFrameLooks; // empty once the looks are shown
    std::function<void()> m_prepareZoom;
    KeyPreview* m_keyPreview = nullptr; // a child; its end removes it from the application
    const std::filesystem::path m_programFolder;
    const std::filesystem::path m_currentFolder;

    // Library
    QListWidget* m_file1 = nullptr;
    bool m_file1Pressed = false;       // the left button went down on the list and is not yet up
    QLabel* m_picture1 = nullptr;      // preview
    QPushButton* m_command1 = nullptr; // Select
    QPushButton* m_command14 = nullptr; // Cancel
    ClickableLabel* m_label4 = nullptr;
    ClickableLabel* m_image4 = nullptr; // history back
    ClickableLabel* m_image7 = nullptr; // help
    QLineEdit* m_text1 = nullptr;       // path of the clicked file, out of view
    QImage m_previewPicture;            // Picture1
    QImage m_picture3;                  // companion of the clicked file
    QImage m_picture4;                  // companion of the selected logo
    QImage m_picture5;                  // the selected logo
    std::array<QPixmap, 3> m_historyLooks; // Image2 (ready), Image3 (pressed), Image5 (unavailable)

    // Canvas
    Canvas* m_canvas = nullptr;         // Picture2
    LogoItem* m_image1 = nullptr;
    std::array<LineItem*, kLineCount> m_lines{}; // Label1 to Label3
    QLabel* m_image6 = nullptr;         // marker
    std::unique_ptr<CanvasItems> m_canvasItems;
    std::unique_ptr<ItemMover> m_mover;

    // Text lines, fonts and styles
    std::array<ClickableLabel*, kLineCount> m_lineSelectors{}; // Label5 to Label7
    std::array<QLineEdit*, kLineCount> m_entryBoxes{};         // Text2 to Text4
    QComboBox* m_combo1 = nullptr;      // font
    QComboBox* m_combo2 = nullptr;      // size
    std::array<ClickableLabel*, 3> m_styleButtons{};           // ImageB, ImageI, ImageU
    QLineEdit* m_text14 = nullptr;
    QLineEdit* m_text15 = nullptr;
    QLineEdit* m_text16 = nullptr;
    QLineEdit* m_text17 = nullptr;

    // Rates, zoom and save
    QPushButton* m_command10 = nullptr; // Black Rate%
    QLineEdit* m_text13 = nullptr;
    QPushButton* m_command9 = nullptr;  // Zoom in 1.5X
    QPushButton* m_command6 = nullptr;  // Save/Back
    std::array<QPushButton*, 4> m_arrowButtons{}; // Command2 to Command5: up, right, down, left
};

} // namespace composer
