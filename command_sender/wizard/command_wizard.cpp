#include "command_sender/wizard/command_wizard.h"

#include <QPointer>

#include "command_sender/wizard/cmd_wizard.h"

namespace command_sender {

QWidget* openCommandWizard(SysSub& sys, QWidget* parent, WizardHost host)
{
    auto* wizard = new CmdWizard(sys, std::move(host));
    if (parent) {
        QPointer<CmdWizard> guard(wizard);
        QObject::connect(parent, &QObject::destroyed, wizard, [guard] {
            delete guard.data(); // the main window is going: nothing to hand back
        });
    }
    wizard->StartWizard(); // a failure has shown its messages; the window stays for the user to close
    return wizard;
}

} // namespace command_sender
