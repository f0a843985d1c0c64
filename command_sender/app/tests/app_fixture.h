#pragma once
// A program folder for one window test (the core's sender fixture) with the
// program's own settings file, a fake communication library and clock, and
// poll timers that fire at once so a run ends without waiting.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "command_sender/app/app_context.h"
#include "command_sender/core/tests/sender_fixture.h"
#include "platform/qt/file_dialog.h"
#include "testing/file_contents.h"

namespace command_sender::app::testing {

inline std::string sourceSettingsFile()
{
    const char* source = std::getenv("ECR_SOURCE_DIR");
    return ecr_testing::readWholeFile(std::filesystem::path(source ? source : ".") / "data" / "Parvane.ini");
}

class AppFixture : public command_sender::testing::SenderFixture {
protected:
    AppFixture()
    {
        writeIni(sourceSettingsFile());
        answerDialogs(""); // no real dialog ever waits for a person
    }
    ~AppFixture() override { platform::setFileDialogSink({}); }

    // The file dialogs answer with path (empty: cancelled).
    void answerDialogs(std::string path)
    {
        platform::setFileDialogSink([path](const platform::FileDialogRequest&) {
            platform::FileDialogResult result;
            result.accepted = !path.empty();
            result.path = path;
            return result;
        });
    }

    // A command file with a header naming terminal number terminal.
    std::string commandFile(const std::string& name, const std::string& terminal = "000123")
    {
        return folder.write(name, terminal + ",1,1,0,run.log\r\n/FF-00/\r\n").string();
    }

    bool shown(const std::string& text) const
    {
        for (const auto& box : boxes.boxes)
            if (box.text == text)
                return true;
        return false;
    }

    AppContext context{sys, library, clock, std::chrono::milliseconds(1)};
};

// Runs action once the next modal window of type T is up (from the event loop).
template <typename T, typename Action>
void whenModal(Action action)
{
    QTimer::singleShot(0, [action] {
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<T*>(QApplication::activeModalWidget()) != nullptr, 5000);
        action(*dynamic_cast<T*>(QApplication::activeModalWidget()));
    });
}

} // namespace command_sender::app::testing
