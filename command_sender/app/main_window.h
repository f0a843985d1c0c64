#pragma once
// The main window Parvane: a plain-text editor for one command file with the
// menus that open and save it, start the communication jobs and open the
// other windows. Its life (load, activation, unload) is the core's
// MainWindowLife; the document commands are EditorDocument, the jobs
// CommJobs. The window routes menu events to them and redraws its caption.
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "command_sender/app/app_context.h"
#include "command_sender/core/comm_jobs.h"
#include "command_sender/core/editor_document.h"
#include "command_sender/core/main_window_state.h"
#include "command_sender/core/startup.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/qt_platform.h"

namespace command_sender::app {

class MainWindow final : public QMainWindow,
                         private MainWindowView,
                         private JobWindows,
                         private FileDialogs {
public:
    MainWindow(AppContext& context, std::vector<std::string> arguments);

    // The life's Form_Load: texts and library; EndNow ends the program at once.
    LoadOutcome load();

    QPlainTextEdit& editor() { return m_editor; }
    const MainWindowState& state() const { return m_state; }
    // The menu entries by menu (File, Edit, Dial, Help) in menu order.
    QAction* menuItem(int menu, int index) const;
    QMenu* menu(int index) const { return m_menus.at(static_cast<std::size_t>(index)); }

    // The menu commands, as the menu entries run them.
    void fileCommand(int index);
    void editCommand(int index);
    void dialCommand(int index);
    void showAbout();

    // The program was asked to end (SysSub::stopSignal is set): the open
    // dialogs end as their close boxes end them, the status window's
    // transfer as Cancel stops it, and then this window closes with its
    // unload steps.
    void endOnStopRequest();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // EditorView / MainWindowView
    platform::Result<std::string> text() const override;
    void setText(std::string text) override;
    void processEvents() override;
    void runEventsFor(std::chrono::milliseconds duration) override;
    void moveOffScreen() override;
    void closeWindow() override;
    void showStatusWindow() override;
    // JobWindows
    void showDialer() override;
    // FileDialogs
    std::string open(std::string_view filter) override;
    std::string save(std::string_view filter) override;

    // The open or save dialog; empty when cancelled.
    std::string askFile(platform::FileDialogRequest::Kind kind, std::string_view filter);
    void buildMenus();
    void applyMenuTexts();
    void scheduleActivate();
    void openWizard();
    void redraw();
    std::string caption() const { return m_state.caption; }

    AppContext& m_context;
    MainWindowState m_state;
    QPlainTextEdit m_editor;
    EditorDocument m_document;
    CommJobs m_jobs;
    MainWindowLife m_life;
    std::array<QMenu*, 4> m_menus{};
    std::array<std::vector<QAction*>, 4> m_items;
    // The encoding the editor's text came in, which saving and sending keep.
    platform::TextEncoding m_encoding = platform::TextEncoding::Utf8;
    // Lines of the file ended in a line feed alone: they are written back so.
    bool m_bareLineFeeds = false;
    std::string m_dialogFileName; // the common dialog keeps its last name
    QPointer<QWidget> m_wizard;   // the command wizard while it is open
    bool m_activatePending = false;
    bool m_inActivate = false;
    bool m_closing = false;
    bool m_unloading = false; // the unload steps run (they may wait in a box)
};

} // namespace command_sender::app
