#pragma once
// The short-cut dial book window ShortCut: loads, edits and saves one of the
// ten entries through the short-cut book.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "command_sender/core/shortcut_book.h"

namespace command_sender::app {

class ShortCutWindow final : public QDialog {
public:
    ShortCutWindow(SysSub& sys, ShortCutBook::EntrySaved entrySaved, QWidget* parent = nullptr);

    QLineEdit& entryNumberBox() { return m_entryNumber; }
    QLineEdit& nameBox() { return m_name; }
    QLineEdit& numberBox() { return m_number; }
    QPushButton& searchButton() { return m_search; }
    QPushButton& saveButton() { return m_save; }
    const ShortCutBook& book() const { return m_book; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();

    ShortCutBook m_book;
    QLabel m_entryNumberLabel, m_nameLabel, m_numberLabel;
    QLineEdit m_entryNumber, m_name, m_number;
    QPushButton m_search, m_save, m_cancel;
};

} // namespace command_sender::app
