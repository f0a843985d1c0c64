#pragma once
// The serial settings window Initial: duplex mode, COM port, data rate and
// PLU text length as option groups over the serial settings form.
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <vector>

#include "command_sender/core/serial_settings_form.h"

namespace command_sender::app {

class SerialSettingsWindow final : public QDialog {
public:
    explicit SerialSettingsWindow(SysSub& sys, QWidget* parent = nullptr);

    QRadioButton& option(SerialGroup group, int index);
    QPushButton& okButton() { return m_ok; }
    QPushButton& cancelButton() { return m_cancel; }

private:
    struct Group {
        QGroupBox frame;
        QButtonGroup buttons;
        std::vector<QRadioButton*> options;
    };
    void buildGroup(Group& group, SerialGroup kind, int count, int left, int top, int width);
    void redraw();

    SerialSettingsForm m_form;
    std::array<Group, 4> m_groups; // by SerialGroup
    QPushButton m_ok;
    QPushButton m_cancel;
};

} // namespace command_sender::app
