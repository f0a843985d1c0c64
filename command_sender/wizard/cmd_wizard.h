#pragma once
// The wizard window: a trail of the choices made and the picture on the
// left, and on the right one of three pages (text boxes, a list, options)
// that shows the session's current screen.
#include <QWidget>

#include <array>
#include <memory>

#include "command_sender/core/wizard_session.h"
#include "command_sender/wizard/command_wizard.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace command_sender {

class CmdWizard : public QWidget {
    Q_OBJECT
public:
    CmdWizard(SysSub& sys, WizardHost host);

    // Reads the wizard's settings, shows the window and screen 000. False
    // after the messages of a failure; the window stays open then.
    bool StartWizard();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QFrame* frame = nullptr;
        std::array<QLabel*, MessageLineCount> messages{};
        QPushButton* cancel = nullptr;
        QPushButton* back = nullptr;
        QPushButton* next = nullptr;
    };

    void LayoutWizard();
    Page makePage(int kind);
    void render();
    void renderItems(const WizardScreen& screen);
    void syncInput();
    void onNext();
    void onBack();
    void onCancel();
    std::string chooseFile(const WizardFileRequest& request);
    bool filterBoxKey(int box, QKeyEvent* key);

    SysSub& m_sys;
    WizardHost m_host;
    std::unique_ptr<WizardSession> m_session;
    bool m_finished = false; // sent or saved: the held text is the wizard's result

    QGroupBox* frmSelWiz = nullptr;
    std::array<QLabel*, TrailCount> lblWizard{};
    QLabel* imgWiz = nullptr;
    std::array<Page, 3> m_pages;
    std::array<QLabel*, TextBoxCount> lblTMsg1{};
    std::array<QLineEdit*, TextBoxCount> txtWiz1{};
    QListWidget* lstWiz2 = nullptr;
    std::array<QRadioButton*, OptionCount> optWiz3{};
};

} // namespace command_sender
