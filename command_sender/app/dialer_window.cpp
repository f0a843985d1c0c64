/*
 * Builds the dialer dialog and routes its events. Keypad keys insert characters into the number
 * box, and a short-cut button either fills in the number or opens the short-cut book. Dial opens
 * the telephone window with the box's text. LoadDialerTexts supplies every caption, and the shared
 * SysSub carries PresetShortCutNo from this window to the book. Each child window is a modal
 * dialog built on the stack and run with exec.
 */
#include "command_sender/app/dialer_window.h"

#include <QMouseEvent>

#include "command_sender/app/dial_setting_window.h"
#include "command_sender/app/shortcut_window.h"
#include "command_sender/app/telephone_window.h"
#include "command_sender/app/window_places.h"

namespace command_sender::app {
namespace {

// Height of the menu bar in twips; every control below it is offset by this amount, and the window
// is made this much taller.
constexpr int MenuTwips = 330;

} // namespace

DialerWindow::DialerWindow(AppContext& context, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent), m_context(context), m_mainWindow(mainWindow), m_menuBar(this), m_telNoLabel(this),
      m_number(this), m_dummy(this), m_dial(this), m_frame(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, 6600, 4500 + MenuTwips);
    placeInTwips(m_menuBar, 0, 0, 6600, MenuTwips);
    placeInTwips(m_telNoLabel, 240, MenuTwips + 180, 2400, 300);
    placeInTwips(m_number, 240, MenuTwips + 480, 2760, 360);
    // The hidden box only holds the name of the last short-cut picked.
    m_dummy.hide();
    buildMenus();
    buildKeypad();
    placeInTwips(m_dial, 240, MenuTwips + 3720, 2760, 480);
    // Dial starts disabled; on each text change, dialEnabledAfterChange gets the current state,
    // the command file path and the new text, and decides whether Dial is enabled.
    m_dial.setEnabled(false);
    connect(&m_dial, &QPushButton::clicked, this, [this] { dial(); });
    connect(&m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_dial.setEnabled(dialEnabledAfterChange(m_dial.isEnabled(), m_context.sys.CommandFilePath, stdText(text)));
    });
    centreOnScreen(*this);
    applyTexts(LoadDialerTexts(m_context.sys));
}

void DialerWindow::buildMenus()
{
    m_fileMenu = m_menuBar.addMenu(QString());
    m_fileSet = m_fileMenu->addAction(QString(), this, [this] { openDialSetting(); });
    m_fileExit = m_fileMenu->addAction(QString(), this, &QDialog::reject);
    m_editMenu = m_menuBar.addMenu(QString());
    m_editShort = m_editMenu->addAction(QString(), this, [this] {
        // The menu opens the book with preset entry 0, while a right-click stores the entry number
        // from 1 to 10.
        m_context.sys.PresetShortCutNo = 0;
        openShortCutBook();
    });
}

void DialerWindow::buildKeypad()
{
    // 1 2 3 / 4 5 6 / 7 8 9 / * 0 #
    constexpr int Order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11};
    for (int place = 0; place < 12; ++place) {
        const int key = Order[place];
        auto& button = m_keys[static_cast<std::size_t>(key)];
        button.setParent(this);
        // Three columns 960 twips apart and rows 660 apart; for example, place 4 is column 1, row
        // 1: x = 240 + 960 = 1200, y = MenuTwips + 1680.
        placeInTwips(button, 240 + (place % 3) * 960, MenuTwips + 1020 + (place / 3) * 660, 840, 540);
        connect(&button, &QPushButton::clicked, this, [this, key] {
            m_number.insert(QString(QChar::fromLatin1(keypadCharacter(key))));
            m_number.setFocus();
        });
    }
    m_frame.setParent(this);
    placeInTwips(m_frame, 3240, MenuTwips + 120, 3120, 4080);
    for (int i = 0; i < 10; ++i) {
        auto& label = m_entryLabels[static_cast<std::size_t>(i)];
        auto& button = m_shortcuts[static_cast<std::size_t>(i)];
        label.setParent(&m_frame);
        button.setParent(&m_frame);
        placeInTwips(label, 120, 330 + i * 360, 360, 300);
        // Rows are 360 twips apart, and each label sits 30 twips below its button's top.
        placeInTwips(button, 540, 300 + i * 360, 2460, 340);
        // Lets eventFilter catch right-clicks on these buttons.
        button.installEventFilter(this);
        connect(&button, &QPushButton::clicked, this, [this, i] { shortcutClicked(i); });
    }
}

void DialerWindow::applyTexts(const DialerTexts& texts)
{
    setWindowTitle(qtText(texts.caption));
    m_fileMenu->setTitle(qtText(texts.menuFile));
    m_fileSet->setText(qtText(texts.menuFileSet));
    m_fileExit->setText(qtText(texts.menuFileExit));
    m_editMenu->setTitle(qtText(texts.menuEdit));
    m_editShort->setText(qtText(texts.menuEditShort));
    m_telNoLabel.setText(qtText(texts.telNoLabel));
    m_dial.setText(qtText(texts.dialButton));
    // Both loops run to the texts' sizes, so keys must hold at most 12 entries, and entryLabels at
    // most 10, with shortcutNames at least as long.
    for (std::size_t k = 0; k < texts.keys.size(); ++k)
        m_keys[k].setText(qtText(texts.keys[k]));
    m_frame.setTitle(qtText(texts.frame));
    for (std::size_t i = 0; i < texts.entryLabels.size(); ++i) {
        m_entryLabels[i].setText(qtText(texts.entryLabels[i]));
        m_shortcuts[i].setText(qtText(texts.shortcutNames[i]));
    }
}

void DialerWindow::shortcutClicked(int index)
{
    // clickShortcut decides from the shared state, the index and the button's caption whether the
    // entry opens the book or yields a number and a name.
    const auto click = clickShortcut(m_context.sys, index, stdText(m_shortcuts[static_cast<std::size_t>(index)].text()));
    if (click.openBook) {
        openShortCutBook();
    } else {
        m_number.setText(qtText(click.number));
        m_dummy.setText(qtText(click.name));
    }
    m_number.setFocus();
}

bool DialerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Only right-button releases on one of the ten short-cut buttons are taken; the one-based
        // entry number is stored before the book opens, and the event is consumed.
        for (int i = 0; i < 10; ++i) {
            if (watched != &m_shortcuts[static_cast<std::size_t>(i)])
                continue;
            m_context.sys.PresetShortCutNo = static_cast<std::int16_t>(i + 1);
            openShortCutBook();
            m_number.setFocus();
            return true;
        }
    }
    // Any other event goes on to the default handling.
    return QDialog::eventFilter(watched, event);
}

void DialerWindow::openShortCutBook()
{
    ShortCutWindow book(
        m_context.sys,
        [this](int n, const std::string& name) {
            // The book reports entry n from 1 to 10 with its new name; any other n changes no
            // button.
            if (n >= 1 && n <= 10)
                m_shortcuts[static_cast<std::size_t>(n - 1)].setText(qtText(name));
        },
        this);
    book.exec();
}

void DialerWindow::openDialSetting()
{
    DialSettingWindow setting(m_context.sys, this);
    setting.exec();
}

void DialerWindow::dial()
{
    // The telephone window gets the main window as well as this dialog as its parent.
    TelePhoneWindow telePhone(m_context, stdText(m_number.text()), m_mainWindow, this);
    telePhone.exec();
    // The focus returns to the number box once the modal window closes.
    m_number.setFocus();
}

} // namespace command_sender::app
