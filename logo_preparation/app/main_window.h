#pragma once
// The main window: the register models in the machine list, the operations
// of the selected model (send or convert, for one or two logos), OK to run
// the chosen operation as a job, and the File and Help menus. The
// unattended runs load it without showing it and drive it directly.
#include <QMainWindow>
#include <array>
#include <string>

#include "logo_preparation/app/job_controller.h"
#include "logo_preparation/core/settings.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace logo_preparation {

// The six operation texts, each a "Load/Save" text or its built-in default.
struct OperationTexts {
    std::string send, convert, send1, convert1, send2, convert2;
    static OperationTexts read(const MessageTexts& texts);
};

// The job an operation text names: job kind and logo number, compared
// exactly; nothing for a text that names no operation.
struct OperationChoice {
    int jobKind = job_kind::None;
    int logoNumber = 0;
};
OperationChoice chooseOperation(const OperationTexts& texts, const std::string& chosen);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(LogoPreparationState& state, JobServices services, const MessageTexts& texts,
               QWidget* parent = nullptr);

    void comboClick(int index);
    void okClick();
    void lockMainControls(bool lock);

    QComboBox* machineList() const { return m_machineCombo; }
    QComboBox* operationList() const { return m_operationCombo; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* heading(int index) const { return index == 0 ? m_title : m_saveTitle; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    const std::string& chosenOperationText() const { return m_chosen; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void setLoadSaveTexts();
    void setMachineNameComboBox();
    void machineClicked(int position);
    void setImageComboBox(int machineNumber);
    void openHelp() const;
    void showAbout();

    LogoPreparationState& m_state;
    JobServices m_services;
    const MessageTexts& m_texts;
    OperationTexts m_operations;
    std::string m_chosen;
    MachineList m_machines;
    QLabel* m_title = nullptr;
    QLabel* m_saveTitle = nullptr;
    QFrame* m_panel = nullptr;
    QComboBox* m_machineCombo = nullptr;
    QComboBox* m_operationCombo = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
};

// The exit question; true when the user chose OK.
bool confirmExit(const MessageTexts& texts);

} // namespace logo_preparation
