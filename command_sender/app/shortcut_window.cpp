/*
 * Builds the short-cut book dialog and keeps it in step with the book: each edited text goes to
 * the book, the buttons and focus changes call the book, and redraw copies the book's state back
 * into labels, boxes, length limits, enabled flags and focus. The book loads its texts in the
 * constructor and paints the preset entry once the window is shown, each step followed by a
 * redraw.
 */
#include "command_sender/app/shortcut_window.h"

#include <QEvent>
#include <QTimer>
#include <initializer_list>

#include "command_sender/app/key_filter.h"
#include "command_sender/app/window_places.h"

namespace command_sender::app {

ShortCutWindow::ShortCutWindow(SysSub& sys, ShortCutBook::EntrySaved entrySaved, QWidget* parent)
    : QDialog(parent), m_book(sys, std::move(entrySaved)), m_entryNumberLabel(this), m_nameLabel(this),
      m_numberLabel(this), m_entryNumber(this), m_name(this), m_number(this), m_search(this), m_save(this),
      m_cancel(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, 5400, 2700);
    placeInTwips(m_entryNumberLabel, 240, 240, 1500, 300);
    placeInTwips(m_entryNumber, 1800, 200, 720, 340);
    placeInTwips(m_search, 2760, 180, 1200, 380);
    placeInTwips(m_nameLabel, 240, 840, 1500, 300);
    placeInTwips(m_name, 1800, 800, 3360, 340);
    placeInTwips(m_numberLabel, 240, 1320, 1500, 300);
    placeInTwips(m_number, 1800, 1280, 3360, 340);
    placeInTwips(m_save, 2640, 1980, 1200, 420);
    placeInTwips(m_cancel, 3960, 1980, 1200, 420);
    new KeyFilter(m_entryNumber, false);
    new KeyFilter(m_name, true);
    new KeyFilter(m_number, true);
    // The focus they take is seen here: the boxes select their text, and the
    // entry number box and Search lock the entry fields.
    for (QWidget* watched : std::initializer_list<QWidget*>{&m_entryNumber, &m_search, &m_name, &m_number})
        watched->installEventFilter(this);
    // textEdited is emitted only for the user's edits, not for setText, so redraw's own writes
    // into the boxes never loop back into the book.
    connect(&m_entryNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_book.setEntryNumber(stdText(text));
    });
    connect(&m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_book.setName(stdText(text)); });
    connect(&m_number, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_book.setNumber(stdText(text));
    });
    connect(&m_search, &QPushButton::clicked, this, [this] {
        m_book.search();
        redraw();
    });
    connect(&m_save, &QPushButton::clicked, this, [this] {
        m_book.save();
        redraw();
    });
    connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(*this);
    m_book.LoadShortCutTexts();
    redraw();
}

void ShortCutWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The preset entry opens as soon as the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        m_book.paint();
        redraw();
    });
}

bool ShortCutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == &m_entryNumber || watched == &m_search)) {
        // The book is told first and redraw follows at once, so the enabled flags and focus it
        // decides take effect in the same event.
        m_book.entryNumberFocused();
        redraw();
        if (watched == &m_entryNumber)
            QTimer::singleShot(0, &m_entryNumber, [this] { m_entryNumber.selectAll(); });
    } else if (event->type() == QEvent::FocusIn && (watched == &m_name || watched == &m_number)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The selection is deferred until the focus event has been fully handled, so it is made
        // after the box's own focus handling.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    // Every event, handled here or not, still goes on to QDialog's own filter, whose answer is
    // returned.
    return QDialog::eventFilter(watched, event);
}

void ShortCutWindow::redraw()
{
    const auto& state = m_book.state();
    setWindowTitle(qtText(state.caption));
    m_entryNumberLabel.setText(qtText(state.editNoLabel));
    m_nameLabel.setText(qtText(state.nameLabel));
    m_numberLabel.setText(qtText(state.telNoLabel));
    m_search.setText(qtText(state.searchButton));
    m_save.setText(qtText(state.saveButton));
    m_cancel.setText(qtText(state.cancelButton));
    // A limit of 0 or less from the book means no limit, given as 32767, QLineEdit's default
    // maximum length.
    m_name.setMaxLength(state.nameMaxLength > 0 ? state.nameMaxLength : 32767);
    m_number.setMaxLength(state.telNoMaxLength > 0 ? state.telNoMaxLength : 32767);
    auto setBox = [](QLineEdit& box, const std::string& text) {
        // A box is written only when its text differs, so a box being typed in keeps its cursor
        // and selection.
        if (stdText(box.text()) != text)
            box.setText(qtText(text));
    };
    setBox(m_entryNumber, state.entryNumber);
    setBox(m_name, state.name);
    setBox(m_number, state.number);
    for (QWidget* field : {static_cast<QWidget*>(&m_nameLabel), static_cast<QWidget*>(&m_name),
                           static_cast<QWidget*>(&m_numberLabel), static_cast<QWidget*>(&m_number)})
        field->setEnabled(state.entryFieldsEnabled);
    // Any focus value other than Name and Cancel puts the focus on the entry number box.
    QWidget* focus = state.focus == ShortCutFocus::Name     ? static_cast<QWidget*>(&m_name)
                     : state.focus == ShortCutFocus::Cancel ? static_cast<QWidget*>(&m_cancel)
                                                            : static_cast<QWidget*>(&m_entryNumber);
    // Focus moves only on a shown window, only when it is elsewhere, and never onto a disabled
    // widget: Name focus while the entry fields are locked leaves the focus where it is.
    if (isVisible() && QWidget::focusWidget() != focus && focus->isEnabled())
        focus->setFocus();
}

} // namespace command_sender::app
