/*
 * Answers a modal dialog that nobody can see. It writes the dialog's title and visible label texts
 * to standard error, clicks the first enabled, visible push button that is a direct child, and
 * rejects the dialog if it is still visible afterwards.
 */
#include "logo_preparation/app/unseen_windows.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <string>

namespace logo_preparation {
namespace {

std::string textsOf(const QDialog& dialog)
{
    std::string texts;
    // Visible, non-empty labels are joined by single spaces in findChildren order.
    for (const auto* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(&dialog))
            texts += (texts.empty() ? "" : " ") + label->text().toStdString();
    return texts;
}

// The focus of a newly shown window starts at its first enabled button.
QPushButton* firstEnabledButton(const QDialog& dialog)
{
    // Only direct children count, so a button inside a nested container is never chosen.
    for (auto* button : dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->isEnabled() && button->isVisibleTo(&dialog))
            return button;
    return nullptr;
}

} // namespace

void answerUnseenWindow(QDialog& dialog)
{
    std::fprintf(stderr, "[%s] %s\n", dialog.windowTitle().toStdString().c_str(), textsOf(dialog).c_str());
    if (auto* button = firstEnabledButton(dialog)) {
        std::fprintf(stderr, "[%s] answered off screen with %s\n", dialog.windowTitle().toStdString().c_str(),
                     button->text().toStdString().c_str());
        button->click();
    }
    // A click that closes the dialog leaves nothing to reject. With no button found, or a click
    // that leaves the dialog open, reject closes it.
    if (dialog.isVisible())
        dialog.reject();
}

} // namespace logo_preparation
