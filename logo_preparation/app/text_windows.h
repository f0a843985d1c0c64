#pragma once
// The two small windows whose whole content is text of "Mes_Text.ini": the
// About window and the splash window shown while the main window loads.
#include <QDialog>
#include <QWidget>
#include <array>

#include "logo_preparation/core/texts.h"

class QLabel;
class QPushButton;

namespace logo_preparation {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(const MessageTexts& texts, QWidget* parent = nullptr);
    QLabel* line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    QPushButton* okButton() const { return m_ok; }

private:
    std::array<QLabel*, 3> m_lines{};
    QPushButton* m_ok = nullptr;
};

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const MessageTexts& texts);
    // Replaces the text, centres it and repaints at once.
    void showProgressText(const QString& text);
    QString text() const;

private:
    QLabel* m_label = nullptr;
};

} // namespace logo_preparation
