/*
 * Builds the worker's frame window: a form view as the central widget, menus and a toolbar whose
 * entries are mostly disabled, and a status bar. The constructor creates the view first and then
 * the menus, which share their actions with the toolbar. The only live actions are Exit, About and
 * the two View toggles. showEvent places and sizes the frame whenever the program itself shows it,
 * and closeEvent turns an accepted close into the closed signal.
 */
#include "transfer_worker/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "ecr_version.h"

namespace transfer_worker::app {

namespace {

// An entry of the standard menu that has nothing to do in this program.
QAction* inactive(QMenu* menu, const QString& text, QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    // The disabled entry still carries its standard key, so the menu shows the usual shortcut
    // text, but it never triggers; with the default UnknownKey no key is shown.
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    action->setEnabled(false);
    return action;
}

} // namespace

// The view gets the frame as its parent, so it is destroyed with the frame.
MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent), m_view(new WorkerView(this))
{
    setObjectName("mainFrame");
    setWindowTitle("Untitled - QV_RS");
    setCentralWidget(m_view);
    createMenus();
    statusBar()->showMessage("Ready");
}

void MainFrame::createMenus()
{
    QStyle* look = style();
    QMenu* file = menuBar()->addMenu("&File");
    QAction* newFile = inactive(file, "&New", QKeySequence::New);
    newFile->setIcon(look->standardIcon(QStyle::SP_FileIcon));
    QAction* open = inactive(file, "&Open...", QKeySequence::Open);
    open->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* save = inactive(file, "&Save", QKeySequence::Save);
    save->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    inactive(file, "Save &As...");
    file->addSeparator();
    // Exit calls QWidget::close, so it goes through closeEvent and emits closed like any other
    // close.
    QAction* exit = file->addAction("E&xit");
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    inactive(edit, "&Undo", QKeySequence::Undo);
    edit->addSeparator();
    inactive(edit, "Cu&t", QKeySequence::Cut);
    inactive(edit, "&Copy", QKeySequence::Copy);
    inactive(edit, "&Paste", QKeySequence::Paste);

    // The toolbar reuses the File actions, so they appear there disabled too.
    m_toolBar = addToolBar("Standard");
    m_toolBar->setObjectName("standardToolBar");
    m_toolBar->setMovable(false);
    m_toolBar->addAction(newFile);
    m_toolBar->addAction(open);
    m_toolBar->addAction(save);

    QMenu* view = menuBar()->addMenu("&View");
    // Qt keeps the toggle action checked in step with the toolbar's visibility; the status bar
    // entry below needs its own connection instead.
    QAction* toolBar = m_toolBar->toggleViewAction();
    toolBar->setText("&Toolbar");
    view->addAction(toolBar);
    QAction* statusBarShown = view->addAction("&Status Bar");
    statusBarShown->setCheckable(true);
    // It starts checked because the constructor has already shown the status bar.
    statusBarShown->setChecked(true);
    connect(statusBarShown, &QAction::toggled, statusBar(), &QWidget::setVisible);

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* about = help->addAction("&About QV_RS...");
    about->setIcon(look->standardIcon(QStyle::SP_MessageBoxInformation));
    connect(about, &QAction::triggered, this, &MainFrame::showAbout);
    m_toolBar->addSeparator();
    m_toolBar->addAction(about);
}

void MainFrame::showAbout()
{
    QMessageBox::about(this, "About QV_RS", QString("QV_RS Version %1").arg(ECR_VERSION_TEXT));
}

void MainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore after minimising;
    // only a show the program asks for resets the place and size.
    if (event->spontaneous())
        return; // shown again by the window system (restored): it stays where the user put it
    // A frame moved to 200,10 and sized 600 x 500 before show() ends at 0,400 with 455 x 340.
    move(ShownX, ShownY);
    resize(ShownWidth, ShownHeight);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Only an accepted close is reported, so closed fires only when the frame has really closed.
    if (event->isAccepted())
        emit closed();
}

} // namespace transfer_worker::app
