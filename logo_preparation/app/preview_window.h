#pragma once
// The preview of a converted logo: the picture as the register will print
// it, its print duty and, over the machine's limit or with a peak line, a
// warning; then only Cancel is left. The conversion itself runs before the
// window appears (logo_preparation/core/preview.h).
#include <QDialog>
#include <array>

#include "logo_preparation/core/preview.h"
#include "logo_preparation/core/state.h"

class QLabel;
class QPushButton;

namespace logo_preparation {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const LogoPreparationState& state, const PreviewOutcome& outcome, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    QPushButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    QLabel* dutyLabel() const { return m_dutyLabel; }
    QLabel* warningLabel() const { return m_warningLabel; }
    QLabel* imageBox() const { return m_imageBox; }

private:
    void placeControls(const LogoGeometry& geometry);
    void click(int index);

    std::filesystem::path m_programFolder;
    bool m_accepted = false;
    QLabel* m_imageBox = nullptr;
    QLabel* m_dutyLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    std::array<QPushButton*, 2> m_buttons{};
};

// Converts the job's picture and, when that gave a logo, shows the preview
// modally (mode: dialog_mode::PreviewSend or PreviewConvert). True when the
// user accepted it; "Image.cnv" then holds the converted logo.
bool showPreview(LogoPreparationState& state, int mode, LogoConverter& converter, const MessageTexts& texts,
                 QWidget* parent);

} // namespace logo_preparation
