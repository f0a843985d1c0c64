#pragma once
// The dial pad Dialer: a number box with a keypad, ten short-cut buttons from
// the short-cut book, and Dial, which opens the dialling progress window.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <array>

#include "command_sender/app/app_context.h"
#include "command_sender/core/dialling.h"

namespace command_sender::app {

class DialerWindow final : public QDialog {
public:
    DialerWindow(AppContext& context, QWidget* mainWindow, QWidget* parent = nullptr);

    QLineEdit& numberBox() { return m_number; }
    QPushButton& dialButton() { return m_dial; }
    QPushButton& keypadKey(int index) { return m_keys.at(static_cast<std::size_t>(index)); }
    QPushButton& shortcutButton(int index) { return m_shortcuts.at(static_cast<std::size_t>(index)); }
    QString hiddenName() const { return m_dummy.text(); }

    // Opens the short-cut book (PresetShortCutNo says on which entry).
    void openShortCutBook();
    void openDialSetting();
    void dial();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildKeypad();
    void applyTexts(const DialerTexts& texts);
    void shortcutClicked(int index);

    AppContext& m_context;
    QWidget* m_mainWindow;
    QMenuBar m_menuBar;
    QMenu* m_fileMenu = nullptr;
    QAction* m_fileSet = nullptr;
    QAction* m_fileExit = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_editShort = nullptr;
    QLabel m_telNoLabel;
    QLineEdit m_number;
    QLineEdit m_dummy;
    QPushButton m_dial;
    std::array<QPushButton, 12> m_keys;
    QGroupBox m_frame;
    std::array<QLabel, 10> m_entryLabels;
    std::array<QPushButton, 10> m_shortcuts;
};

} // namespace command_sender::app
