// The main window's machine list and operation list, and what OK runs.
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "logo_preparation/app/main_window.h"
#include "logo_preparation/core/machine_info.h"

namespace logo_preparation {

OperationTexts OperationTexts::read(const MessageTexts& texts)
{
    const std::string sendDefault = "Send Image LOGO [From PCX,BMP file To ECR]";
    const std::string convertDefault = "Convert PCX,BMP file to DAT file on Hard Disk";
    // Each key is looked up under "Load/Save", and a missing key falls back to a built-in default.
    // send, send1 and send2 share one default, and so do the three convert texts.
    auto text = [&](const char* key, const std::string& fallback) {
        return texts.text("Load/Save", key).value_or(fallback);
    };
    OperationTexts operations;
    operations.send = text("SendImageFile", sendDefault);
    operations.convert = text("SaveImageFileHard", convertDefault);
    operations.send1 = text("SendImageFile1", sendDefault);
    operations.convert1 = text("SaveImageFileHard1", convertDefault);
    operations.send2 = text("SendImageFile2", sendDefault);
    operations.convert2 = text("SaveImageFileHard2", convertDefault);
    return operations;
}

OperationChoice chooseOperation(const OperationTexts& texts, const std::string& chosen)
{
    // The texts are matched exactly. send or send1 gives logo 1 and send2 gives logo 2. When texts
    // coincide, as with the defaults, the earlier match wins: the default send text gives logo 1
    // even when it was picked from the send2 item.
    if (chosen == texts.send || chosen == texts.send1 || chosen == texts.send2)
        return {job_kind::Send, chosen == texts.send || chosen == texts.send1 ? 1 : 2};
    if (chosen == texts.convert || chosen == texts.convert1 || chosen == texts.convert2)
        return {job_kind::Convert, chosen == texts.convert || chosen == texts.convert1 ? 1 : 2};
    return {};
}

void MainWindow::setMachineNameComboBox()
{
    m_machines = readMachineList(m_state.programFolder);
    {
        // Adding the first name would select it: the selection is made below.
        QSignalBlocker quiet(m_machineCombo);
        for (const auto& machine : m_machines.machines)
            m_machineCombo->addItem(QString::fromStdString(machine.name));
        m_machineCombo->setCurrentIndex(-1);
    }
    // The stored selection is applied with signals on, so machineClicked runs for it.
    if (m_machines.selected)
        m_machineCombo->setCurrentIndex(static_cast<int>(*m_machines.selected));
}

void MainWindow::machineClicked(int position)
{
    // A position beyond the machine list is ignored.
    if (position >= static_cast<int>(m_machines.machines.size()))
        return;
    const auto& machine = m_machines.machines[static_cast<std::size_t>(position)];
    m_state.machine = loadMachineInfo(m_state.programFolder, machine.infoFileName);
    setImageComboBox(machine.number);
    // The help file is derived from the name shown in the list.
    m_state.helpFileName = helpFileNameFor(m_machineCombo->currentText().toStdString());
}

void MainWindow::setImageComboBox(int machineNumber)
{
    auto fileName = machineInfoFileName(m_state.programFolder, machineNumber);
    auto path = machineInfoPath(m_state.programFolder, fileName);
    // Without a machine info file, the model is taken to have one logo.
    m_state.imageLogoNum = path ? readImageLogoNum(*path) : 1;
    m_operationCombo->clear();
    // Any value other than 1, not only 2, gives the four numbered entries.
    if (m_state.imageLogoNum != 1) {
        for (const auto* text : {&m_operations.send1, &m_operations.send2, &m_operations.convert1,
                                 &m_operations.convert2})
            m_operationCombo->addItem(QString::fromStdString(*text));
    } else {
        m_operationCombo->addItem(QString::fromStdString(m_operations.send));
        m_operationCombo->addItem(QString::fromStdString(m_operations.convert));
    }
    m_operationCombo->setCurrentIndex(0);
    // During construction this call is ignored, because mainWindowReady is still 0.
    comboClick(0);
    m_operationCombo->setVisible(true);
    // The choice is set to the plain send text, whatever comboClick did just before.
    m_chosen = m_operations.send;
}

void MainWindow::comboClick(int index)
{
    if (m_state.mainWindowReady != 1 || index < 0 || index >= m_operationCombo->count())
        return;
    m_ok->setEnabled(true);
    // The item text is trimmed, and chooseOperation then matches it exactly.
    m_chosen = m_operationCombo->itemText(index).trimmed().toStdString();
}

void MainWindow::okClick()
{
    if (m_state.mainWindowReady != 1)
        return;
    auto choice = chooseOperation(m_operations, m_chosen);
    // A text that names no operation leaves OK without effect.
    if (choice.jobKind == job_kind::None)
        return;
    m_state.jobKind = choice.jobKind;
    m_state.logoNumber = choice.logoNumber;
    // Each OK builds a fresh controller. The lock callback locks and unlocks these controls, and
    // Cancel is passed so the transfer wait can be cancelled.
    JobController job(m_state, m_services, m_texts, this, [this](bool lock) { lockMainControls(lock); }, m_cancel);
    job.run();
}

} // namespace logo_preparation
