#pragma once
// Drives the real open and save dialogs as a user does: waits for the
// dialog of a title to appear, reads the names its list shows, and types
// into its name box with key events.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace ecr_testing {

inline QFileDialog* visibleFileDialog(const QString& title)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window);
            dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    return nullptr;
}

// Runs action on the dialog once it shows (the dialog's own event loop runs
// it); a dialog the action leaves open is cancelled, so a failing test never
// hangs in it. Gives up after timeoutMs.
inline void whenFileDialogShows(const QString& title, std::function<void(QFileDialog&)> action,
                                int timeoutMs = 10000)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, title, action = std::move(action), waited, timeoutMs] {
        *waited += poll->interval();
        QFileDialog* dialog = visibleFileDialog(title);
        if (!dialog && *waited < timeoutMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog)
            return;
        action(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

// The names the dialog's list shows, once it has listed the folder.
inline QStringList listedNames(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view || !view->model())
        return {};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

inline QLineEdit* nameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// Replaces the name box's text by typing, then presses Enter.
inline void typeNameAndEnter(QFileDialog& dialog, const QString& name)
{
    QLineEdit* box = nameBox(dialog);
    if (!box)
        return;
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, name);
    // The completion list that typing opens would take the Enter.
    if (box->completer() && box->completer()->popup())
        box->completer()->popup()->hide();
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace ecr_testing
