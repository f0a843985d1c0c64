#pragma once
// A started main window over the program's own settings file, as the window
// tests drive it.
#include <QApplication>
#include <QWidget>

#include "command_sender/app/main_window.h"
#include "command_sender/app/tests/app_fixture.h"
#include "platform/message_box.h"

namespace command_sender::app::testing {

class MainWindowTest : public AppFixture {
protected:
    // The program starts quiet; the first activation turns messages on.
    MainWindowTest() { sys.ShowMessages = false; }

    // A started window whose first activation has loaded the tables.
    std::unique_ptr<MainWindow> started(std::vector<std::string> arguments = {})
    {
        library.returnCodes.push_back(0); // the table load
        auto window = std::make_unique<MainWindow>(context, std::move(arguments));
        EXPECT_EQ(window->load(), LoadOutcome::Ready);
        window->show();
        return window;
    }

    bool activated(MainWindow& window)
    {
        return QTest::qWaitFor([&] { return window.state().Activated; }, 5000);
    }

    // Command Wizard from the File menu (the changed text not saved: No);
    // the wizard's window, or nullptr.
    QWidget* openWizard(MainWindow& window)
    {
        const auto before = QApplication::topLevelWidgets();
        boxes.answers.push_back(platform::id::No);
        window.fileCommand(6);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget->isVisible())
                return widget;
        return nullptr;
    }
};

} // namespace command_sender::app::testing
