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
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/c_locale_format.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/single_instance.h"
#include "testing/comma_locale.h"
#include "testing/environment_variable.h"
#include "testing/hostile_files.h"
#include "testing/file_dialog_driver.h"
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

// A name with a wildcard lists what matches it and is never taken as the
// name of the file to save; a plain name then is.
TEST(QtPlatform, AWildcardInTheNameBoxFiltersTheList)
{
    TempFolder folder;
    for (const char* name : {"a.fd", "b.FD", "c.txt"})
        folder.write(name, "x");
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.title = "Save as";
    request.filter = "ECRdata(*.fd)|*.fd|All(*.*)|*.*";
    request.initialFolder = folder.path().string();
    request.fileName = "*.fd";
    request.defaultExtension = "fd";
    ecr_testing::whenFileDialogShows("Save as", [](QFileDialog& dialog) {
        using ecr_testing::listedNames;
        const QStringList fdFiles{"a.fd", "b.FD"};
        ASSERT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog) == fdFiles; }))
            << listedNames(dialog).join(',').toStdString();
        ecr_testing::typeNameAndEnter(dialog, "*.fd");
        ASSERT_TRUE(dialog.isVisible());
        ecr_testing::typeNameAndEnter(dialog, "c*");
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog) == QStringList{"c.txt"}; }))
            << listedNames(dialog).join(',').toStdString();
        EXPECT_EQ(ecr_testing::nameBox(dialog)->text(), "c*");
        ecr_testing::typeNameAndEnter(dialog, "new");
    });
    auto result = platform::showFileDialog(request);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (folder / "new.fd").string());
}

// Under the rule of a reader that takes "pcx" and "PCX" only, a name of
// mixed case is not offered, by the filter or by a typed pattern.
TEST(QtPlatform, PatternsOfLowerOrUpperCaseListOnlyThose)
{
    TempFolder folder;
    for (const char* name : {"e.pcx", "f.PCX", "g.PcX", "h.bmp"})
        folder.write(name, "x");
    platform::FileDialogRequest request;
    request.title = "Open picture";
    request.filter = "PCX(*.pcx)|*.pcx|All(*.*)|*.*";
    request.initialFolder = folder.path().string();
    request.patternCase = platform::PatternCase::LowerOrUpper;
    ecr_testing::whenFileDialogShows("Open picture", [](QFileDialog& dialog) {
        using ecr_testing::listedNames;
        const QStringList either{"e.pcx", "f.PCX"};
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog) == either; }))
            << listedNames(dialog).join(',').toStdString();
        ecr_testing::typeNameAndEnter(dialog, "*.Pcx");
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(dialog) == either; }))
            << listedNames(dialog).join(',').toStdString();
        dialog.reject();
    });
    EXPECT_FALSE(platform::showFileDialog(request).accepted);
    EXPECT_EQ(platform::globsOf("*.bmp", platform::PatternCase::LowerOrUpper),
              (std::vector<std::string>{"*.bmp", "*.BMP"}));
    EXPECT_EQ(platform::globsOf("*.*", platform::PatternCase::LowerOrUpper), std::vector<std::string>{"*"});
}

// QApplication takes the user's locale; what the programs read and write
// afterwards must not take its decimal comma.
TEST(QtPlatform, NumbersKeepTheirPointAfterTheUserLocaleIsTaken)
{
    ecr_testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale on this system";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 2.66);
    ASSERT_STREQ(text, "2,66") << "not a comma locale";
    EXPECT_EQ(platform::formatInCLocale("%.2f|%.15G", 2.66, 13.36), "2.66|13.36");

    // Off screen: the message box sink of the other tests stays.
    platform::DisplayChoice offscreen;
    offscreen.offscreen = true;
    platform::installQtPlatform(offscreen);
    std::snprintf(text, sizeof text, "%.2f", 2.66);
    EXPECT_STREQ(text, "2.66");
    EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
}

TEST(QtPlatform, OnlyOneInstancePerProgram)
{
    TempFolder runtime;
    const ecr_testing::ScopedEnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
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
}

// A copy killed while writing its lock file leaves one naming no owner:
// the next start takes it over, unless a living process still holds it.
TEST(QtPlatform, ACutLockFileIsTakenOverUnlessItIsHeld)
{
    TempFolder runtime;
    const ecr_testing::ScopedEnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
    const auto lockFile = runtime / "ecr" / "Parvane.lock";
    std::filesystem::create_directories(lockFile.parent_path());
    std::filesystem::permissions(lockFile.parent_path(), std::filesystem::perms::owner_all);
    runtime.write("ecr/Parvane.lock", "");
    // A child that holds the file's lock until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lockFile.c_str(), O_RDWR);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 'n';
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(held, 'y');
    {
        platform::SingleInstance taken("Parvane");
        EXPECT_FALSE(taken.acquired()) << "a lock a living process holds was taken";
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    platform::SingleInstance cut("Parvane");
    EXPECT_TRUE(cut.acquired());
}

// Only a regular lock file is a copy's lock. What else stands at its name
// is taken away at once, never waited on or read without end; a folder or a
// file the user may not open is told as the problem, not as a second copy. Should the start wait on the
// FIFO, the guard opens it for writing after a long bound and the test fails.
TEST(QtPlatform, ALockFileThatIsNoFileIsNeverWaitedOn)
{
    TempFolder runtime;
    const ecr_testing::ScopedEnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
    const auto lockFile = runtime / "ecr" / "Parvane.lock";
    std::filesystem::create_directories(lockFile.parent_path());
    std::filesystem::permissions(lockFile.parent_path(), std::filesystem::perms::owner_all);
    for (auto form : ecr_testing::hostileForms()) {
        ASSERT_TRUE(ecr_testing::putHostile(lockFile, form, "1234")) << nameOf(form);
        ecr_testing::meetHostile(form, runtime.path(), [&] {
            std::atomic<bool> started{false};
            std::atomic<bool> released{false};
            std::thread guard([&] {
                for (int i = 0; i < 2000 && !started; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!started && form == ecr_testing::HostileForm::Fifo) {
                    released = true;
                    const int writer = ::open(lockFile.c_str(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0)
                        ::close(writer);
                }
            });
            platform::SingleInstance start("Parvane");
            started = true;
            guard.join();
            EXPECT_FALSE(released) << "the start waited for a writer";
            if (form == ecr_testing::HostileForm::Folder || form == ecr_testing::HostileForm::NoPermissions) {
                EXPECT_EQ(start.outcome(), platform::SingleInstance::Outcome::FolderUnusable);
                const char* said = form == ecr_testing::HostileForm::Folder ? " is a folder" : " cannot be opened";
                EXPECT_NE(start.problem().find(lockFile.string() + said), std::string::npos) << start.problem();
            } else {
                EXPECT_TRUE(start.acquired()) << nameOf(form) << ": " << start.problem();
            }
        });
    }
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
