#pragma once
// A main window started in a program folder of its own, with the library
// pictures a test puts there, every message box recorded, and helpers that
// act on the controls as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "composer/app/canvas.h"
#include "composer/app/quorvel_main_form.h"
#include "platform/message_box_recorder.h"
#include "testing/temp_folder.h"

// Qt texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace composer::testing {

// A key typed where the focus is, as the keyboard delivers it.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A picture of the given size whose dots tell pictures apart: a black frame
// one dot wide.
inline QImage framedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_Mono);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(0);
    for (int x = 0; x < width; ++x) {
        picture.setPixel(x, 0, 1);
        picture.setPixel(x, height - 1, 1);
    }
    for (int y = 0; y < height; ++y) {
        picture.setPixel(0, y, 1);
        picture.setPixel(width - 1, y, 1);
    }
    return picture;
}

class MainFormTest : public ::testing::Test {
protected:
    // Writes a library picture (1 bit per dot, or 4 with bits 4) into the
    // program folder's "Material".
    std::filesystem::path addPicture(const std::string& name, int width, int height, int bits = 1)
    {
        std::filesystem::create_directories(program / "Material");
        QImage picture = framedPicture(width, height);
        if (bits == 4)
            picture = picture.convertToFormat(QImage::Format_Indexed8, {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0)});
        auto path = program / "Material" / name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
        return path;
    }

    // Starts the window as the program does after its single-instance test.
    void start(int screenWidth = 1024)
    {
        std::filesystem::create_directories(program / "logo");
        form = std::make_unique<QuorvelMainForm>(qj, program.path(), current.path());
        ASSERT_TRUE(form->load(screenWidth));
    }

    // Shown and active, so that keys reach the control with the focus.
    void showActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename Control>
    Control* control(const char* name)
    {
        auto* found = form->findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }

    void clickFile(const QString& name)
    {
        auto* list = control<QListWidget>("File1");
        auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.front());
    }

    void selectPicture(const QString& name)
    {
        clickFile(name);
        click("Command1");
    }

    LogoItem* logo() { return control<LogoItem>("Image1"); }
    LineItem* line(int number) { return control<LineItem>(QString("Label%1").arg(number).toLatin1().constData()); }
    QLineEdit* entryBox(int line) { return control<QLineEdit>(QString("Text%1").arg(line + 1).toLatin1().constData()); }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    ecr_testing::TempFolder program;
    ecr_testing::TempFolder current;
    platform::MessageBoxRecorder boxes;
    QjState qj;
    std::unique_ptr<QuorvelMainForm> form;
};

// A mouse event with the given button and buttons held, as the platform
// delivers it to the item under the pointer.
inline void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace composer::testing
