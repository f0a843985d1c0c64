#include "command_sender/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

#include "command_sender/app/about_window.h"
#include "command_sender/app/dialer_window.h"
#include "command_sender/app/serial_settings_window.h"
#include "command_sender/app/status_window.h"
#include "command_sender/app/window_places.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_platform.h"

#ifdef PARVANE_WITH_WIZARD
#include "command_sender/wizard/command_wizard.h"
#endif

namespace command_sender::app {
namespace {

enum Menu { FileMenu, EditMenu, DialMenu, HelpMenu };

// Captions until the settings are read; an empty entry is a separator.
const std::vector<std::vector<const char*>> DesignedItems = {
    {"Open(&O)", "Close(&C)", "Save(&S)", "Save As(&A)", nullptr, "Communication(&M)", "Open&&Comm(&B)", nullptr,
     "Command Wizard(&W)", nullptr, "Initial(&I)", nullptr, "ZR Off(&E)", nullptr, "Exit(&X)"},
    {"Undo(&U)", nullptr, "Cut(&T)", "Copy(&C)", "Paste(&P)", "Delete(&L)", nullptr, "Select All(&A)"},
    {"Dial ON(&S)", "Dial OFF(&E)"},
    {"About Parvane(&A)"}};
const char* const DesignedTitles[] = {"File(&F)", "Edit(&E)", "Dial(&D)", "Help(&H)"};

// What a job that cannot take the editor's text did not do.
constexpr std::string_view NotSent = "Nothing was sent.";

// Windows edit controls keep CR LF line ends; the widget works with LF.
std::string withCrLf(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

QString withoutCrLf(const std::string& bytes, platform::TextEncoding& encoding)
{
    QString text = platform::textFromBytes(bytes.data(), static_cast<long long>(bytes.size()), &encoding);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The editor's text as it holds it: toPlainText would turn a no-break space
// (byte A0 of the PC's code page) into a blank.
QString editorText(const QPlainTextEdit& editor)
{
    QString text = editor.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

} // namespace

MainWindow::MainWindow(AppContext& context, std::vector<std::string> arguments)
    : m_context(context), m_document(context.sys, m_state, *this, *this),
      m_jobs(context.sys, context.library, context.clock, *this),
      m_life(context.sys, m_state, context.library, *this, std::move(arguments))
{
    resize(640, 480);
    m_editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(&m_editor);
    connect(&m_editor, &QPlainTextEdit::textChanged, this, [this] { m_document.textChanged(); });
    buildMenus();
    centreOnScreen(*this);
}

LoadOutcome MainWindow::load()
{
    const LoadOutcome outcome = m_life.Form_Load();
    if (outcome == LoadOutcome::Ready)
        applyMenuTexts();
    redraw();
    return outcome;
}

void MainWindow::buildMenus()
{
    for (int menu = 0; menu < 4; ++menu) {
        auto* qmenu = menuBar()->addMenu(QString::fromLatin1(DesignedTitles[menu]));
        m_menus[static_cast<std::size_t>(menu)] = qmenu;
        int index = 0;
        for (const char* item : DesignedItems[static_cast<std::size_t>(menu)]) {
            if (!item) {
                qmenu->addSeparator();
                continue;
            }
            const int itemIndex = index++;
            QAction* action = qmenu->addAction(QString::fromLatin1(item), this, [this, menu, itemIndex] {
                switch (menu) {
                case FileMenu: fileCommand(itemIndex); break;
                case EditMenu: editCommand(itemIndex); break;
                case DialMenu: dialCommand(itemIndex); break;
                default: showAbout(); break;
                }
            });
            m_items[static_cast<std::size_t>(menu)].push_back(action);
        }
    }
    // The command wizard entry exists only when the wizard is part of the program.
#ifndef PARVANE_WITH_WIZARD
    m_items[FileMenu][6]->setVisible(false);
#endif
}

QAction* MainWindow::menuItem(int menu, int index) const
{
    return m_items.at(static_cast<std::size_t>(menu)).at(static_cast<std::size_t>(index));
}

void MainWindow::applyMenuTexts()
{
    for (std::size_t menu = 0; menu < 4; ++menu) {
        const auto& texts = m_state.menus[menu];
        m_menus[menu]->setTitle(qtText(texts.title));
        for (std::size_t k = 0; k < texts.members.size() && k < m_items[menu].size(); ++k)
            m_items[menu][k]->setText(qtText(texts.members[k]));
    }
    m_menus[DialMenu]->setEnabled(m_state.dialMenuEnabled);
    m_menus[DialMenu]->menuAction()->setEnabled(m_state.dialMenuEnabled);
}

void MainWindow::redraw()
{
    setWindowTitle(qtText(m_state.caption));
}

void MainWindow::fileCommand(int index)
{
    switch (index) {
    case 0: m_document.open(); break;
    case 1:
        m_document.close();
        if (m_context.sys.DocumentPath.empty() && !m_state.Dirty)
            m_dialogFileName.clear();
        break;
    case 2: m_document.save(); break;
    case 3: m_document.saveAs(); break;
    case 4:
        if (const auto bytes = m_document.storableText(NotSent))
            m_jobs.Communication(*bytes, caption());
        break;
    case 5: m_document.openAndCommunicate(*this); break;
    case 6: openWizard(); break;
    case 7: {
        SerialSettingsWindow window(m_context.sys, this);
        window.exec();
        break;
    }
    case 8: m_jobs.RegisterOff(caption()); break;
    case 9: close(); break;
    default: break;
    }
    redraw();
}

void MainWindow::editCommand(int index)
{
    QWidget* active = QApplication::focusWidget();
    auto* box = qobject_cast<QLineEdit*>(active);
    auto* editor = qobject_cast<QPlainTextEdit*>(active);
    if (index == 5) {
        // Select All works on the editor whatever control is active.
        m_editor.selectAll();
        return;
    }
    if (!box && !editor)
        return;
    switch (index) {
    case 0: box ? box->undo() : editor->undo(); break;
    case 1: box ? box->cut() : editor->cut(); break;
    case 2: box ? box->copy() : editor->copy(); break;
    case 3: box ? box->paste() : editor->paste(); break;
    case 4:
        if (box)
            box->del();
        else
            editor->textCursor().removeSelectedText();
        break;
    default: break;
    }
}

void MainWindow::dialCommand(int index)
{
    if (index == 0) {
        if (const auto bytes = m_document.storableText(NotSent))
            m_jobs.DialOn(*bytes, caption());
    } else if (index == 1) {
        m_jobs.DialOff(caption());
    }
    redraw();
}

void MainWindow::showAbout()
{
    AboutWindow about(m_context.sys, this);
    about.exec();
}

void MainWindow::openWizard()
{
    if (!m_document.prepareWizard())
        return;
    redraw();
#ifdef PARVANE_WITH_WIZARD
    WizardHost host;
    host.setEditorText = [this](const std::string& text) { setText(text); };
    host.sendCommandFile = [this] { showStatusWindow(); };
    host.setMainCaption = [this](const std::string& caption) {
        m_state.caption = caption;
        redraw();
    };
    host.closed = [this] {
        setEnabled(true);
        activateWindow();
        m_editor.setFocus();
        // The wizard's result comes over at this activation.
        scheduleActivate();
    };
    setEnabled(false);
    m_wizard = openCommandWizard(m_context.sys, this, std::move(host));
#endif
}

platform::Result<std::string> MainWindow::text() const
{
    auto bytes = platform::bytesFromText(editorText(m_editor), m_encoding);
    if (!bytes)
        return bytes.error();
    return m_bareLineFeeds ? std::move(*bytes) : withCrLf(*bytes);
}

void MainWindow::setText(std::string text)
{
    // A CR added to each line of such a file would change every line of it.
    m_bareLineFeeds = text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos;
    m_editor.setPlainText(withoutCrLf(text, m_encoding));
}

void MainWindow::processEvents()
{
    QCoreApplication::processEvents();
}

void MainWindow::runEventsFor(std::chrono::milliseconds duration)
{
    if (m_context.pollIntervalOverride.count() != 0)
        duration = m_context.pollIntervalOverride;
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::moveOffScreen()
{
    app::moveOffScreen(*this);
}

void MainWindow::closeWindow()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::showStatusWindow()
{
    // The job has named the document already; the caption shows it during the run.
    redraw();
    StatusWindow status(m_context, this, this);
    status.exec();
}

void MainWindow::showDialer()
{
    redraw();
    DialerWindow dialer(m_context, this, this);
    dialer.exec();
}

std::string MainWindow::askFile(platform::FileDialogRequest::Kind kind, std::string_view filter)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.filter = filter.empty() ? m_context.sys.AllFilterText : std::string(filter);
    request.fileName = m_dialogFileName;
    request.parent = this;
    // A new name gives an empty document that a later Save creates.
    request.mayCreate = kind == platform::FileDialogRequest::Kind::Open;
    const auto result = platform::showFileDialog(request);
    if (!result.accepted)
        return {};
    m_dialogFileName = result.path;
    return result.path;
}

std::string MainWindow::open(std::string_view filter)
{
    return askFile(platform::FileDialogRequest::Kind::Open, filter);
}

std::string MainWindow::save(std::string_view filter)
{
    return askFile(platform::FileDialogRequest::Kind::Save, filter);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window out of sight may never be reported active: the first activation starts here.
    if (!m_state.Activated)
        scheduleActivate();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        scheduleActivate();
}

void MainWindow::scheduleActivate()
{
    // One activation at a time: the modal windows of the first activation
    // give the focus back while it still runs.
    if (m_activatePending || m_inActivate || m_closing)
        return;
    m_activatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_activatePending = false;
        // A disabled window waits for the wizard, whose close activates it again.
        if (m_closing || !isVisible() || !isEnabled())
            return;
        m_inActivate = true;
        m_life.Form_Activate();
        m_inActivate = false;
        redraw();
        // An end asked for while the activation ran waited for it.
        if (m_context.sys.stopSignal != 0)
            closeWindow();
    });
}

void MainWindow::endOnStopRequest()
{
    // A message box stays for the person who reads it: a run that nobody
    // watches shows none.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog))
            dialog->close();
    // Once the dialogs have ended. An activation under way (a batch run's
    // table load or transfer) closes this window itself when it returns.
    QTimer::singleShot(0, this, [this] {
        if (!m_inActivate)
            close();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A second end request while the save question waits: that close
    // goes on.
    if (m_unloading) {
        event->ignore();
        return;
    }
    // An open wizard goes first, as a Cancel: it needs this window's worker
    // to send, and the editor keeps its text for the save question below.
    if (m_wizard && m_wizard->isVisible())
        m_wizard->close();
    m_unloading = true;
    const bool unloaded = m_life.Form_Unload(m_document);
    m_unloading = false;
    if (!unloaded) {
        // The person keeps the program: an end asked for from outside is
        // given up, as a close box that was cancelled.
        m_context.sys.stopSignal = 0;
        event->ignore();
        redraw();
        return;
    }
    m_closing = true;
    event->accept();
}

} // namespace command_sender::app
