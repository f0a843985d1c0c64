/*
 * Hosts the wizard session in a window of fixed controls placed in twips: the trail labels, the
 * picture, and one frame per page kind with message lines, three buttons and that page's input
 * controls. StartWizard reads the wizard's settings and picture, then creates and starts the
 * session, whose file dialogs call back into this window. Each button click first copies the
 * controls into the session (syncInput), lets the session act, then redraws every control from the
 * session's state (render). A Final outcome hands over to finishWizard. Closing clears the held
 * editor text unless the wizard finished.
 */
#include "command_sender/wizard/cmd_wizard.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/show_message.h"
#include "command_sender/core/wizard_finish.h"
#include "command_sender/core/wizard_picture.h"
#include "platform/qt/file_dialog.h"

namespace command_sender {
namespace {

// Places are kept in twips as the window was designed; 15 twips make a pixel.
int px(int twips) { return twips / 15; }

// Each control's twip geometry is converted to pixels, truncating: 5010 twips become 334 pixels.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

// A line edit's own default: as long as a text can be.
constexpr int NoLengthLimit = 32767;

} // namespace

CmdWizard::CmdWizard(SysSub& sys, WizardHost host) : m_sys(sys), m_host(std::move(host))
{
    // The window deletes itself once closed, and the session it owns goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qt(std::string(DefaultWizardTitle)));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LayoutWizard();
}

// kind is the WizardPage value (1 to 3), and the frame and its controls take it as a suffix, e.g.
// frmWiz2 and cmdNext2 for the list page.
CmdWizard::Page CmdWizard::makePage(int kind)
{
    Page page;
    const QString n = QString::number(kind);
    page.frame = new QFrame(this);
    page.frame->setObjectName("frmWiz" + n);
    // All three frames share one place right of the trail and picture; render shows one at a time.
    place(page.frame, 5130, 0, 5010, 6000);
    for (int k = 0; k < MessageLineCount; ++k) {
        auto* line = new QLabel(page.frame);
        line->setObjectName(QString("lblMsg%1_%2").arg(kind).arg(k));
        // Ten message lines, each 255 twips below the previous one, starting at 225 twips.
        place(line, 90, 225 + 255 * k, 4875, 255);
        page.messages[static_cast<std::size_t>(k)] = line;
    }
    auto button = [&](const char* name, int left) {
        auto* b = new QPushButton(page.frame);
        b->setObjectName(name + n);
        place(b, left, 5445, 1260, 420);
        return b;
    };
    page.cancel = button("cmdCan", 315);
    page.back = button("cmdBack", 1845);
    page.next = button("cmdNext", 3375);
    // The buttons of all three pages share the same three handlers.
    connect(page.cancel, &QPushButton::clicked, this, &CmdWizard::onCancel);
    connect(page.back, &QPushButton::clicked, this, &CmdWizard::onBack);
    connect(page.next, &QPushButton::clicked, this, &CmdWizard::onNext);
    return page;
}

void CmdWizard::LayoutWizard()
{
    // 10320 by 6480 twips make a 688 by 432 pixel window, centred on the primary screen's
    // available area when there is one.
    resize(px(10320), px(6480));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    frmSelWiz = new QGroupBox(this);
    frmSelWiz->setObjectName("frmSelWiz");
    place(frmSelWiz, 45, 0, 5010, 2670);
    for (int k = 0; k < TrailCount; ++k) {
        auto* label = new QLabel(frmSelWiz);
        label->setObjectName(QString("lblWizard_%1").arg(k));
        place(label, 90, 180 + 240 * k, 4875, 240);
        lblWizard[static_cast<std::size_t>(k)] = label;
    }
    imgWiz = new QLabel(this);
    imgWiz->setObjectName("imgWiz");
    place(imgWiz, 48, 2736, 5016, 3264);
    // m_pages[kind - 1] holds the page of WizardPage value kind, the same index render uses.
    for (int kind = 1; kind <= 3; ++kind)
        m_pages[static_cast<std::size_t>(kind - 1)] = makePage(kind);

    QFrame* text = m_pages[0].frame;
    for (int k = 0; k < TextBoxCount; ++k) {
        auto* caption = new QLabel(text);
        caption->setObjectName(QString("lblTMsg1_%1").arg(k));
        place(caption, 90, 2835 + 450 * k, 3435, 255);
        auto* box = new QLineEdit(text);
        box->setObjectName(QString("txtWiz1_%1").arg(k));
        place(box, 3555, 2790 + 450 * k, 1305, 405);
        // Boxes start hidden; renderItems shows those of the current text page. The event filter
        // sends their keys to filterBoxKey and pads their text when they lose the focus.
        box->installEventFilter(this);
        box->hide();
        lblTMsg1[static_cast<std::size_t>(k)] = caption;
        txtWiz1[static_cast<std::size_t>(k)] = box;
    }
    lstWiz2 = new QListWidget(m_pages[1].frame);
    lstWiz2->setObjectName("lstWiz2");
    place(lstWiz2, 180, 3060, 4656, 1410);
    // Only Return and Enter are filtered for the list and the options; those keys move the focus
    // on.
    lstWiz2->installEventFilter(this);
    for (int k = 0; k < OptionCount; ++k) {
        auto* option = new QRadioButton(m_pages[2].frame);
        option->setObjectName(QString("optWiz3_%1").arg(k));
        place(option, 90, 2700 + 270 * k, 4875, 270);
        option->setAutoExclusive(false); // the session decides which one is set
        option->installEventFilter(this);
        option->hide();
        // A click sets only the clicked option, so exactly one is set after any click, while
        // renderItems can still set any single option or none.
        connect(option, &QRadioButton::clicked, this, [this, k] {
            for (int other = 0; other < OptionCount; ++other)
                optWiz3[static_cast<std::size_t>(other)]->setChecked(other == k);
        });
        optWiz3[static_cast<std::size_t>(k)] = option;
    }
    // Every page stays hidden until render shows the current one.
    for (auto& page : m_pages)
        page.frame->hide();
}

bool CmdWizard::StartWizard()
{
    // Without the wizard's settings the window is still shown, the messages name the section and
    // key at fault, and StartWizard returns false.
    auto info = readWizardInfo(m_sys);
    if (!info.info) {
        reportWizardError(m_sys, info.error, windowTitle().toStdString());
        show();
        return false;
    }
    const auto path = wizardPicturePath(m_sys, info.info->imageFileName);
    // What cannot even be looked at (a link loop) goes to the check, which
    // names the cause.
    std::error_code unknown;
    // A path whose existence cannot be determined counts as found, so the read below reports why
    // it fails.
    const bool found = std::filesystem::exists(path, unknown) || unknown;
    const auto whole = found ? readWholePicture(path) : platform::Result<std::string>(runtimeError("No such file."));
    QPixmap pixmap;
    if (whole)
        pixmap.loadFromData(reinterpret_cast<const uchar*>(whole->data()), static_cast<uint>(whole->size()));
    // A missing, unreadable or undecodable picture all end here; when the read itself failed, its
    // error is added to the message.
    if (pixmap.isNull()) {
        showPlainMessage(m_sys, msg::RuntimeError, windowTitle().toStdString(),
                    "The picture " + path.string() + " cannot be loaded." +
                        (whole ? std::string() : " " + whole.error().message));
        show();
        return false;
    }
    imgWiz->setPixmap(pixmap);
    setWindowTitle(qt(info.info->title));
    // The session's dialogs go through chooseFile, so they open as children of this window with
    // its title.
    m_session = std::make_unique<WizardSession>(m_sys, info.info->title,
                                                [this](const WizardFileRequest& request) { return chooseFile(request); });
    // The window is shown and drawn whether or not the first screen could be shown; start has
    // already given its own messages.
    const bool started = m_session->start();
    show();
    render();
    return started;
}

void CmdWizard::render()
{
    // The trail is drawn before the screen check, so it is updated even when no screen is on show.
    for (int k = 0; k < TrailCount; ++k)
        lblWizard[static_cast<std::size_t>(k)]->setText(qt(m_session->trail()[static_cast<std::size_t>(k)]));
    const auto& screen = m_session->screen();
    if (!screen)
        return;
    // The page kind minus one picks the visible frame; the other frames are hidden and their
    // message lines emptied.
    const auto kind = static_cast<std::size_t>(screen->page) - 1;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        Page& page = m_pages[i];
        page.frame->setVisible(i == kind);
        for (std::size_t k = 0; k < page.messages.size(); ++k)
            page.messages[k]->setText(i == kind && k < screen->messageLines.size() ? qt(screen->messageLines[k])
                                                                                   : QString());
    }
    Page& page = m_pages[kind];
    page.cancel->setText(qt(screen->cancelCaption));
    page.back->setText(qt(screen->backCaption));
    page.next->setText(qt(screen->nextCaption));
    page.next->setDefault(false);
    // Only an option page sets its Return button's state; the other pages' Return buttons are left
    // as they are.
    if (screen->page == WizardPage::Option)
        page.back->setEnabled(m_session->backEnabled());
    renderItems(*screen);
}

void CmdWizard::renderItems(const WizardScreen& screen)
{
    for (int k = 0; k < TextBoxCount; ++k) {
        // A box is shown only on a text page and only within visibleCount; hidden boxes are
        // emptied, so syncInput hands back "" for them.
        const bool shown = screen.page == WizardPage::Text && k < screen.visibleCount();
        auto* box = txtWiz1[static_cast<std::size_t>(k)];
        box->setVisible(shown);
        // The length first: the previous page's shorter box would cut the text.
        box->setMaxLength(shown && screen.items[static_cast<std::size_t>(k)].maxLength > 0
                              ? screen.items[static_cast<std::size_t>(k)].maxLength
                              : NoLengthLimit);
        // The maximum length is set before the text, so the box never cuts the new text to an
        // older, shorter limit.
        box->setText(shown ? qt(m_session->boxTexts()[static_cast<std::size_t>(k)]) : QString());
        lblTMsg1[static_cast<std::size_t>(k)]->setText(shown ? qt(screen.items[static_cast<std::size_t>(k)].caption)
                                                             : QString());
    }
    // The list is refilled on every render, and its current row is set from the session's index.
    if (screen.page == WizardPage::List) {
        lstWiz2->clear();
        for (const auto& item : screen.items)
            lstWiz2->addItem(qt(item.caption));
        lstWiz2->setCurrentRow(m_session->listIndex());
    }
    if (screen.page == WizardPage::Option) {
        for (int k = 0; k < OptionCount; ++k) {
            auto* option = optWiz3[static_cast<std::size_t>(k)];
            const bool shown = k < screen.visibleCount();
            option->setVisible(shown);
            option->setText(shown ? qt(screen.items[static_cast<std::size_t>(k)].caption) : QString());
            // Only the session's option is set, or none when it is -1.
            option->setChecked(k == m_session->option());
        }
    }
    // The focus: the box of the current item, or Next when no option is preset.
    if (screen.page == WizardPage::Text && m_session->focusBox() >= 0)
        txtWiz1[static_cast<std::size_t>(m_session->focusBox())]->setFocus();
    else if (screen.page == WizardPage::Option && m_session->option() >= 0 && m_session->backEnabled())
        optWiz3[static_cast<std::size_t>(m_session->option())]->setFocus();
    else if (screen.page == WizardPage::Option)
        m_pages[2].next->setFocus();
}

void CmdWizard::syncInput()
{
    // Every box is copied, hidden ones as empty text; the session checks only the shown ones.
    for (int k = 0; k < TextBoxCount; ++k)
        m_session->setBoxText(k, txtWiz1[static_cast<std::size_t>(k)]->text().toStdString());
    const auto& screen = m_session->screen();
    // Only a selected row is a choice: the list makes its first row current,
    // unselected, as soon as it takes the focus.
    if (screen && screen->page == WizardPage::List) {
        const auto selected = lstWiz2->selectedItems();
        m_session->setListIndex(selected.isEmpty() ? -1 : lstWiz2->row(selected.front()));
    }
    if (screen && screen->page == WizardPage::Option) {
        // The first set option is taken; when none is set, the session keeps its earlier option.
        for (int k = 0; k < OptionCount; ++k)
            if (optWiz3[static_cast<std::size_t>(k)]->isChecked()) {
                m_session->setOption(k);
                break;
            }
    }
}

void CmdWizard::onNext()
{
    if (!m_session)
        return;
    syncInput();
    // Both Stayed and Moved redraw: a failed check may have moved the focus box or cleared the
    // trail line.
    switch (m_session->next()) {
    case NextOutcome::Stayed:
    case NextOutcome::Moved:
        render();
        return;
    case NextOutcome::Final:
        break;
    }
    WizardFinishHost finish;
    finish.setEditorText = m_host.setEditorText;
    finish.hideWizard = [this] { hide(); };
    finish.sendCommandFile = m_host.sendCommandFile;
    finish.setMainCaption = m_host.setMainCaption;
    // m_finished is set before close so that closeEvent keeps the held editor text; any other
    // outcome does not close the window here.
    if (finishWizard(m_sys, *m_session, finish) == FinishOutcome::Close) {
        m_finished = true;
        close();
    }
}

void CmdWizard::onBack()
{
    if (!m_session)
        return;
    m_session->back();
    render();
}

void CmdWizard::onCancel()
{
    close();
}

void CmdWizard::closeEvent(QCloseEvent* event)
{
    // Every close but the end of a send or save is a Cancel, the close box
    // included: handing the editor's own text back would mark unsaved text
    // as saved.
    if (!m_finished)
        m_sys.HeldEditorText.clear(); // the main window keeps its own text
    // The host is told of every close, finished or cancelled.
    if (m_host.closed)
        m_host.closed();
    event->accept();
}

void CmdWizard::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels just as the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CmdWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every key press in a box goes to filterBoxKey, whose answer decides whether the box sees
        // it.
        for (int k = 0; k < TextBoxCount; ++k)
            if (watched == txtWiz1[static_cast<std::size_t>(k)])
                return filterBoxKey(k, key);
        // In the list and the options, Return and Enter move the focus to the next control and go
        // no further.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int k = 0; k < TextBoxCount; ++k) {
            auto* box = txtWiz1[static_cast<std::size_t>(k)];
            if (watched != box)
                continue;
            const WizardScreen* screen = m_session && m_session->screen() ? &*m_session->screen() : nullptr;
            // Leaving a shown box pads its text to the box's maximum length: 7 in a box of length
            // 3 becomes 007. On entering or leaving, the whole text is selected.
            if (event->type() == QEvent::FocusOut && screen && k < screen->visibleCount())
                box->setText(qt(boxTextPadded(screen->items[static_cast<std::size_t>(k)], box->text().toStdString())));
            box->selectAll();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CmdWizard::filterBoxKey(int box, QKeyEvent* key)
{
    // The key becomes a character code: 13 for Return or Enter, 8 for Backspace, or a printable
    // ASCII character. Anything else, such as an arrow key, passes to the box untouched.
    int ascii = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        ascii = 13;
    else if (key->key() == Qt::Key_Backspace)
        ascii = 8;
    else if (key->text().size() == 1 && key->text()[0].unicode() >= 32 && key->text()[0].unicode() < 127)
        ascii = key->text()[0].unicode();
    else
        return false; // no character: moves and edits pass
    const auto& screen = m_session ? m_session->screen() : std::nullopt;
    // Digit restriction applies only to a shown box whose limit kind is 0; every other box passes
    // anyKey as true.
    const bool anyKey = !(screen && box < screen->visibleCount() &&
                          parseInputLimit(screen->items[static_cast<std::size_t>(box)].inputLimit).digitsOnly());
    const FilteredKey filtered = FilterKey(ascii, anyKey);
    // When FilterKey asks to move on, the focus goes to the next control and the key is eaten;
    // otherwise the key is eaten only when FilterKey returns code 0.
    if (filtered.moveFocusToNext) {
        focusNextChild();
        return true;
    }
    return filtered.keyAscii == 0;
}

std::string CmdWizard::chooseFile(const WizardFileRequest& request)
{
    platform::FileDialogRequest dialog;
    // Item dialogs open a file and the final page's dialog saves one; both carry the wizard's
    // current title.
    dialog.kind = request.save ? platform::FileDialogRequest::Kind::Save : platform::FileDialogRequest::Kind::Open;
    dialog.title = windowTitle().toStdString();
    dialog.filter = request.filter;
    dialog.initialFolder = request.initialFolder;
    dialog.fileName = request.fileName;
    // The file an item asks for may be one to receive into: its folder must
    // exist, the file not yet.
    dialog.mayCreate = !request.save;
    dialog.askBeforeCreating = false;
    dialog.parent = this;
    auto result = platform::showFileDialog(dialog);
    // A cancelled dialog gives "", which the session takes as no choice.
    return result.accepted ? result.path : std::string();
}

} // namespace command_sender
