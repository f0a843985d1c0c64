/*
 * Sets up each window test with a temporary program folder holding a settings file that lists one
 * machine, the message texts and that machine's file, then starts the program on it with the fake
 * converter library. While a test lives, the constructor swaps in a modal hook and a file dialog
 * sink. Each confirm or preview window is recorded as a ShownWindow and answered from the answers
 * queue, and each file dialog request is recorded and answered from fileAnswers. The hook is a
 * plain function, so it reaches the running test through the static current() pointer, which makes
 * only one AppTest live at a time. The destructor restores both previous handlers.
 */
#pragma once
// A program folder for the window tests: the settings, texts and machine
// files of a small installation, the fake logo image library as converter,
// scripted answers for the modal windows and the file dialogs, and a
// recorder for message boxes.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logo_preparation/app/confirm_dialog.h"
#include "logo_preparation/app/glimmet_program.h"
#include "logo_preparation/app/preview_window.h"
#include "logo_preparation/app/window_placement.h"
#include "logo_preparation/core/tests/fake_sarvix.h"
#include "logo_preparation/core/tests/test_support.h"
#include "platform/message_box_recorder.h"
#include "platform/qt/file_dialog.h"

namespace logo_preparation::testing {

// Message texts in the ini layout the program reads. Quoted values keep a trailing space for the
// text that follows them, as JobTest expects: mes2 "Duty " before 12.5% reads "Duty 12.5%", and
// mes4, mes5 and mes6 open the lines of the duty warning box.
inline std::string texts()
{
    return "[Window Title]\nTitle=Glimmet\n"
           "[Command Button]\nOK=OK\nCancel=Cancel\nSend=Send\nSave=Save\nContinue=Continue\n"
           "[Load/Save]\nSendImageFile=Send logo\nSaveImageFileHard=Convert logo\n"
           "SendImageFile1=Send logo 1\nSaveImageFileHard1=Convert logo 1\n"
           "SendImageFile2=Send logo 2\nSaveImageFileHard2=Convert logo 2\n"
           "[Warning Message]\nmes6=Already running.\nmes7=End Glimmet?\n"
           "[Warning Title]\nmes3=End\n"
           "[Message Dialog]\nmes2=Starting\nmes4=Reading\n"
           "[Image Dialog]\nmes1=LOGO Image\nmes2=\"Duty \"\nmes3=Too black\nmes4=\"High \"\nmes5=\"Duty \"\nmes6=\"Limit \"\n"
           "mes7=Fewer dots\nmes8=Peak line\nmes9=Spread it\nmes10=Duty Warning\n"
           "[Common Dialog]\nmes2=Save as\nmes3=Open picture\n"
           "[Image Confirm Dialog]\nmes1=Line 1\nmes2=Line 2\nmes3=Line 3\nmes4=Line 4\nmes5=Line 5\n"
           "mes10=Notice 1\nmes11=Notice 2\nmes12=Notice 3\nmes13=Notice 4\nmes14=Notice 5\n";
}

// A machine file with one logo area and a duty limit given as text; machineFile("Alpha", 1) yields
// ImageLogoNum=1 and Limit=30.0, the limit the over-limit test shows as 30%.
inline std::string machineFile(const std::string& name, int logos, const std::string& limit = "30.0")
{
    return "[SECTION]\nMachineName=" + name + "\nImageLogoNum=" + std::to_string(logos) +
           "\n[IMAGE LOGO]\nTOTALWIDTH=288\nTOTALHEIGHT=130\nDATAWIDTH=288\nDATAHEIGHT=130\n[PerLimit]\nLimit=" +
           limit + "\n";
}

// What the test answers to the windows a job shows, in order.
enum class Answer { First, Second };

// One modal window as answerWindow saw it, recorded before it was answered.
struct ShownWindow {
    std::string kind;  // "confirm" or "preview"
    std::string title;
    std::vector<std::string> buttons; // captions of the visible buttons
    // Stays true for a dialog that is neither a confirm nor a preview, since then no first button
    // is found.
    bool acceptEnabled = true;
    std::string dutyLine, warningLine;
};

class AppTest : public ::testing::Test {
protected:
    AppTest()
    {
        // Machine 1, Alpha.ini, is the only machine and also the default.
        folder.write("glimmet.ini", "[SECTION]\nNUM=1\nMachineInfo1=Alpha.ini\nDefaultMachineNumber=1\n");
        folder.write("Mes_Text.ini", texts());
        folder.write("Alpha.ini", machineFile("Alpha", 1));
        // current() is set before the hook goes in, because answerWindow reads it for each window.
        current() = this;
        m_previousHook = setModalHook(&AppTest::answerWindow);
        // Every request is recorded. With no scripted path left, the default result comes back,
        // and an empty string gives a result whose first field is false, which the tests use as
        // Cancel.
        m_previousSink = platform::setFileDialogSink([this](const platform::FileDialogRequest& request) {
            fileDialogs.push_back(request);
            if (fileAnswers.empty())
                return platform::FileDialogResult{};
            auto path = fileAnswers.front();
            fileAnswers.pop_front();
            return platform::FileDialogResult{!path.empty(), path, 1};
        });
        // The default script has a duty of 12.5 and no peak line, which is under Alpha's limit of
        // 30.0.
        scriptImage(12.5f, 0);
    }
    ~AppTest() override
    {
        setModalHook(m_previousHook);
        platform::setFileDialogSink(std::move(m_previousSink));
        current() = nullptr;
    }

    // The fake library returns result and peak line and writes a complete
    // memory image of a logo with black dots.
    void scriptImage(float result, int peakLine)
    {
        // The image is kept so tests can compare each written file with it byte for byte.
        image = buildMemoryImage(patternBytes(4680));
        FakeSarvix_Script(result, peakLine, image.data(), image.size());
    }

    // Each program gets fresh StartOptions on the test folder, with the fake library as converter
    // and the current transferProgram; the instance name defaults to GlimmetTest.
    std::unique_ptr<GlimmetProgram> start(const std::string& arguments, const QString& lock = "GlimmetTest")
    {
        StartOptions options;
        options.programFolder = folder.path();
        options.startArguments = arguments;
        options.converter = std::make_unique<SarvixLibrary>(FAKE_SARVIX_FILE);
        options.transferProgram = transferProgram;
        options.instanceName = lock;
        return startGlimmet(std::move(options));
    }

    // Puts a copy of the transfer program into the program folder: it finds
    // the hand-over file beside itself.
    void installTransferProgram()
    {
        // ASSERT_NE in a void helper returns from the helper alone, so transferProgram keeps its
        // default when the variable is missing.
        const char* programFolder = std::getenv("ECR_PROGRAM_FOLDER");
        ASSERT_NE(programFolder, nullptr) << "run through ctest";
        auto built = std::filesystem::path(programFolder) / "dravik";
        std::filesystem::copy_file(built, folder / "dravik");
        transferProgram = folder / "dravik";
    }

    // Holds the live test for the plain-function hook, which has no other way to reach it.
    static AppTest*& current()
    {
        static AppTest* test = nullptr;
        return test;
    }

    // Records the window, then clicks the button the next answer names, taking Second when no
    // answers are left. A chosen button that is absent or hidden falls back to the first, so a
    // notice showing only OK is closed by either answer.
    static void answerWindow(QDialog& dialog)
    {
        auto* test = current();
        ShownWindow shown;
        shown.title = dialog.windowTitle().toStdString();
        QPushButton* buttons[2] = {nullptr, nullptr};
        if (auto* confirm = dynamic_cast<ConfirmDialog*>(&dialog)) {
            shown.kind = "confirm";
            buttons[0] = confirm->button(0);
            buttons[1] = confirm->button(1);
        } else if (auto* preview = dynamic_cast<PreviewWindow*>(&dialog)) {
            shown.kind = "preview";
            buttons[0] = preview->button(0);
            buttons[1] = preview->button(1);
            shown.dutyLine = preview->dutyLabel()->text().toStdString();
            shown.warningLine = preview->warningLabel()->text().toStdString();
        }
        for (auto* button : buttons)
            if (button && button->isVisible())
                shown.buttons.push_back(button->text().toStdString());
        if (buttons[0])
            shown.acceptEnabled = buttons[0]->isEnabled();
        test->shown.push_back(shown);
        Answer answer = test->answers.empty() ? Answer::Second : test->answers.front();
        if (!test->answers.empty())
            test->answers.pop_front();
        auto* chosen = buttons[answer == Answer::First ? 0 : 1];
        if (chosen && chosen->isVisible())
            chosen->click();
        else if (buttons[0])
            buttons[0]->click();
    }

    // Returns the text after the first parvane= up to the line end, or empty when the key is
    // missing; for example, parvane=true gives true.
    std::string resultKey() const
    {
        auto text = folder.read("glimmet.ini");
        auto at = text.find("parvane=");
        return at == std::string::npos ? "" : text.substr(at + 8, text.find('\n', at) - at - 8);
    }

    TempFolder folder;
    // Nothing creates this path, so a send without installTransferProgram has no transfer program
    // to run.
    std::filesystem::path transferProgram = folder / "no-transfer-program";
    std::vector<std::uint8_t> image;
    platform::MessageBoxRecorder boxes;
    // Consumed front first by answerWindow, one answer per modal window.
    std::deque<Answer> answers;
    std::vector<ShownWindow> shown;
    // Consumed front first by the file dialog sink, where an empty string answers Cancel.
    std::deque<std::string> fileAnswers;
    std::vector<platform::FileDialogRequest> fileDialogs;

private:
    // Restored by the destructor along with the previous file dialog sink.
    ModalHook m_previousHook = nullptr;
    platform::FileDialogSink m_previousSink;
};

} // namespace logo_preparation::testing
