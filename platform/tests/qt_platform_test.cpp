#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "platform/qt/file_dialog.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"

using ecr_testing::TempFolder;

namespace {

TEST(QtPlatform, CenturyGothicIsSubstituted)
{
    platform::installFontSubstitutions();
    EXPECT_TRUE(QFont::substitutes("Century Gothic").contains("URW Gothic", Qt::CaseInsensitive));
    QFont font("Century Gothic");
    // Two installed copies of the font make Qt add the foundry: "URW Gothic [UKWN]".
    EXPECT_TRUE(QFontInfo(font).family().startsWith("URW Gothic")) << QFontInfo(font).family().toStdString();
}

TEST(QtPlatform, FileDialogSinkAnswersAndQtDialogFiltersIgnoreCase)
{
    platform::FileDialogRequest asked;
    auto previous = platform::setFileDialogSink([&](const platform::FileDialogRequest& request) {
        asked = request;
        return platform::FileDialogResult{true, "/tmp/a.BMP", 2};
    });
    platform::FileDialogRequest request;
    request.filter = "BMP(*.bmp)|*.bmp|All(*.*)|*.*";
    auto result = platform::showFileDialog(request);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, "/tmp/a.BMP");
    EXPECT_EQ(asked.filter, request.filter);
    platform::setFileDialogSink(previous);

    // The real dialog: check its filters, the names the user sees (the
    // Windows labels without the generated globs) and the first file name,
    // then cancel it.
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.fileName = "*.bmp";
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                seen = true;
                EXPECT_EQ(dialog->nameFilters(),
                          (QStringList{"BMP(*.bmp) (*.[bB][mM][pP])", "All(*.*) (*)"}));
                auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                ASSERT_NE(types, nullptr);
                ASSERT_EQ(types->count(), 2);
                EXPECT_EQ(types->itemText(0), "BMP(*.bmp)");
                EXPECT_EQ(types->itemText(1), "All(*.*)");
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->text(), "*.bmp");
                dialog->reject();
            }
    });
    EXPECT_FALSE(platform::showFileDialog(request).accepted);
    EXPECT_TRUE(seen);
}

TEST(QtPlatform, OnlyOneInstancePerProgram)
{
    TempFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    {
        platform::SingleInstance first("Quorvel");
        EXPECT_TRUE(first.acquired());
        platform::SingleInstance other("Glimmet");
        EXPECT_TRUE(other.acquired());
        // A second copy is another process; a lock file held by this one refuses it.
        QProcess probe;
        probe.start("flock", {"-n", QString::fromStdString((runtime / "ecr" / "Quorvel.lock").string()), "true"});
        probe.waitForFinished();
        platform::SingleInstance second("Quorvel");
        EXPECT_FALSE(second.acquired());
    }
    platform::SingleInstance again("Quorvel");
    EXPECT_TRUE(again.acquired());
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(QtPlatform, HelpWindowShowsThePage)
{
    TempFolder folder;
    auto page = folder.write("QuorvelHelp.htm", "<html><head><title>Help</title></head><body>Select a picture</body></html>");
    auto* window = platform::openHelpWindow(page);
    EXPECT_TRUE(window->toPlainText().contains("Select a picture"));
    EXPECT_EQ(window->windowTitle(), "Help");
    window->close();
}

// A page that turned into a FIFO or a huge file after it was found is shown
// empty at once, never waited on or read whole. Should the window wait, the
// guard opens the FIFO for writing after a long bound and the test fails.
TEST(QtPlatform, HelpWindowNeverWaitsOnAPage)
{
    TempFolder folder;
    for (auto form : {ecr_testing::HostileForm::Fifo, ecr_testing::HostileForm::HugeSparseFile}) {
        auto page = folder / "Help.htm";
        ASSERT_TRUE(ecr_testing::putHostile(page, form, "<html><body>Select a picture</body></html>"));
        std::atomic<bool> shown{false};
        std::atomic<bool> released{false};
        std::thread guard([&] {
            for (int i = 0; i < 2000 && !shown; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!shown && form == ecr_testing::HostileForm::Fifo) {
                released = true;
                const int writer = ::open(page.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
        });
        auto* window = platform::openHelpWindow(page);
        shown = true;
        guard.join();
        EXPECT_FALSE(released) << "the window waited for a writer";
        EXPECT_FALSE(window->toPlainText().contains("Select a picture")) << nameOf(form);
        window->close();
    }
}

} // namespace
