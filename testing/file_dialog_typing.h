#pragma once
// Answers the real file dialog as a person does: types names into its name
// box and presses Return there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <vector>

namespace ecr_testing {

// Once the real file dialog is up, types each name into its name box (a
// null QString types nothing: Return on the name the dialog shows) and
// presses Return there, noting after each whether the dialog stayed open; a
// dialog still open at the end is cancelled. Every wait is bounded and the
// dialog is closed whatever happens, so a failure never leaves the test
// inside a modal loop. A box of the program's own (platform::messageBox) is
// answered by its sink; any other window is a failure and is closed.
inline void typeIntoFileDialog(QStringList names, std::vector<bool>& stayedOpen)
{
    QTimer::singleShot(0, [names, &stayedOpen] {
        QPointer<QFileDialog> dialog;
        const bool up = QTest::qWaitFor(
            [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
            5000);
        if (!up) {
            ADD_FAILURE() << "no file dialog came up";
            return;
        }
        struct CancelOnExit {
            QPointer<QFileDialog>& dialog;
            ~CancelOnExit()
            {
                if (dialog && dialog->isVisible())
                    dialog->reject();
            }
        } cancel{dialog};
        // Only a focused name box takes over from the file already selected
        // in the list, as it does for a person typing.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 5000));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 5000));
        // A window of Qt's own (such as its "file not found" box) would hold
        // the key press in its modal loop; it is a failure and is closed.
        QTimer intruders;
        QObject::connect(&intruders, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != dialog) {
                ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
                modal->done(QDialog::Rejected);
            }
        });
        intruders.start(50);
        for (const QString& typed : names) {
            if (!typed.isNull())
                name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
            stayedOpen.push_back(dialog && dialog->isVisible());
            if (!stayedOpen.back())
                break;
        }
    });
}

} // namespace ecr_testing
