/*
 * Builds the main window at fixed pixel positions, fills its captions from MessageTexts with
 * built-in fallbacks, and wires the two lists, OK and Cancel to the handlers in
 * main_window_operations.cpp. The constructor holds state.mainWindowReady at 0 while controls,
 * menus and lists are filled, and sets it to 1 last. lockMainControls saves Cancel's enabled state
 * and restores it around a send. Closing asks for confirmation only when the program was started
 * without arguments.
 */
#include "logo_preparation/app/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "logo_preparation/app/text_windows.h"
#include "logo_preparation/app/window_placement.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"

namespace logo_preparation {

MainWindow::MainWindow(LogoPreparationState& state, JobServices services, const MessageTexts& texts,
                       QWidget* parent)
    : QMainWindow(parent), m_state(state), m_services(std::move(services)), m_texts(texts)
{
    // While this is 0, comboClick and okClick ignore the signals fired as the lists are filled.
    m_state.mainWindowReady = 0;
    setWindowTitle(QString::fromStdString(m_texts.windowTitle()));
    buildControls();
    buildMenus();
    if (auto caption = m_texts.buttonCaption("OK"))
        m_ok->setText(QString::fromStdString(*caption));
    if (auto caption = m_texts.buttonCaption("Cancel"))
        m_cancel->setText(QString::fromStdString(*caption));
    setLoadSaveTexts();
    // This comes after setLoadSaveTexts because selecting a machine fills the operation list from
    // m_operations.
    setMachineNameComboBox();
    // The window takes its final size from its controls and menus before it
    // is centred, or it would be placed as a window of Qt's default size.
    adjustSize();
    centerForm(*this);
    m_state.mainWindowReady = 1;
}

void MainWindow::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_title = new QLabel("Data Load / Save", central);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setGeometry(16, 10, 388, 20);
    m_saveTitle = new QLabel("Save Image LOGO on Hard Disk of Floppy Disk", central);
    m_saveTitle->setGeometry(16, 32, 388, 20);

    m_panel = new QFrame(central);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_panel->setGeometry(16, 58, 388, 84);
    m_machineCombo = new QComboBox(m_panel);
    m_machineCombo->setGeometry(12, 12, 364, 26);
    m_operationCombo = new QComboBox(m_panel);
    m_operationCombo->setGeometry(12, 48, 364, 26);
    // The list stays hidden until a machine's operations are listed; the event filter catches
    // Enter on it.
    m_operationCombo->setVisible(false);
    m_operationCombo->installEventFilter(this);

    m_ok = new QPushButton("OK", central);
    m_ok->setGeometry(112, 158, 80, 26);
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel", central);
    m_cancel->setGeometry(228, 158, 80, 26);
    central->setFixedSize(420, 198);

    connect(m_machineCombo, &QComboBox::currentIndexChanged, this, [this](int position) {
        // An index of -1 is emitted when the selection is cleared.
        if (position >= 0)
            machineClicked(position);
    });
    auto operationClicked = [this](int index) {
        if (index >= 0)
            comboClick(index);
    };
    // currentIndexChanged covers changes. activated also fires when the same item is picked again,
    // so m_chosen is refreshed either way.
    connect(m_operationCombo, &QComboBox::currentIndexChanged, this, operationClicked);
    connect(m_operationCombo, &QComboBox::activated, this, operationClicked);
    connect(m_ok, &QPushButton::clicked, this, &MainWindow::okClick);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // While a send is busy, Cancel does not close the window.
        if (!m_state.sendBusy)
            close();
    });
}

void MainWindow::buildMenus()
{
    // A menu caption comes from the MENU section of the texts, or else from the designed text.
    auto caption = [this](const char* key, const char* designed) {
        auto text = m_texts.text("MENU", key);
        return QString::fromStdString(text ? *text : designed);
    };
    m_fileMenu = menuBar()->addMenu(caption("FileItem", "&File"));
    m_fileMenu->addAction(caption("FileExit", "E&xit"), this, [this] { close(); });
    m_helpMenu = menuBar()->addMenu(caption("HelpItem", "&Help"));
    // Both help entries open the same help page.
    m_helpMenu->addAction(caption("HelpContents", "&Contents"), this, [this] { openHelp(); });
    m_helpMenu->addAction(caption("HelpSearch", "Search For Help On..."), this, [this] { openHelp(); });
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(caption("HelpAbout", "&Glimmet..."), this, [this] { showAbout(); });
}

void MainWindow::setLoadSaveTexts()
{
    if (auto title = m_texts.text("Load/Save", "Title"))
        m_title->setText(QString::fromStdString(*title));
    if (auto title = m_texts.text("Load/Save", "SaveImageTitle"))
        m_saveTitle->setText(QString::fromStdString(*title));
    m_operations = OperationTexts::read(m_texts);
}

void MainWindow::lockMainControls(bool lock)
{
    if (lock) {
        // The state is saved before Cancel is forced on, so unlocking restores it; a Cancel that
        // was disabled becomes disabled again.
        m_state.savedCancelEnabled = m_cancel->isEnabled();
        m_ok->setEnabled(false);
        // Cancel stays usable during a send because JobController receives it to end the transfer
        // program.
        m_cancel->setEnabled(true);
        m_operationCombo->setEnabled(false);
    } else {
        m_ok->setEnabled(true);
        m_cancel->setEnabled(m_state.savedCancelEnabled);
        m_operationCombo->setEnabled(true);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Exit from the menu and the window frame both reach this point. A run started with arguments
    // closes without asking.
    if (m_state.startArguments.empty() && !confirmExit(m_texts)) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // Clicking the window background moves focus to OK, but only when OK can be pressed.
    if (m_ok->isEnabled())
        m_ok->setFocus();
    QMainWindow::mousePressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_operationCombo && event->type() == QEvent::KeyPress) {
        auto key = static_cast<QKeyEvent*>(event)->key();
        // Enter on the operation list takes its current item and runs it as if OK were clicked;
        // returning true keeps the key from the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_operationCombo->currentIndex() >= 0) {
            comboClick(m_operationCombo->currentIndex());
            m_ok->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openHelp() const
{
    // If the help page is found it is opened; otherwise a box names the help file.
    if (auto page = helpPagePath(m_state.programFolder, m_state.helpFileName)) {
        platform::openHelpWindow(*page);
        return;
    }
    platform::messageBox("Cannot open the help file " + m_state.helpFileName + ".", m_texts.windowTitle(),
                         platform::mb::Ok | platform::mb::IconExclamation);
}

void MainWindow::showAbout()
{
    AboutWindow about(m_texts, this);
    runModal(about);
}

bool confirmExit(const MessageTexts& texts)
{
    // Only the OK answer counts as true; Cancel or closing the box keeps the program open.
    return platform::messageBox(texts.message(dialog_code::WarningMessage, 7),
                                texts.message(dialog_code::WarningTitle, 3),
                                platform::mb::OkCancel) == platform::id::Ok;
}

} // namespace logo_preparation
