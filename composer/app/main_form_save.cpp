// The rates on request, and the save that ends the composing.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "composer/app/canvas.h"
#include "composer/app/quorvel_main_form.h"
#include "composer/core/black_rate.h"
#include "composer/core/save_logo.h"

namespace composer {

void QuorvelMainForm::hideMarkerAndFrames()
{
    m_image6->hide();
    for (LineItem* label : m_lines)
        label->setFramed(false);
}

void QuorvelMainForm::Command10_Click()
{
    hideMarkerAndFrames();
    DrawnSample drawn = DrawSample(m_qj, sampleToSave());
    m_text13->setText(QString::fromStdString(drawn.text));
}

void QuorvelMainForm::Command6_Click()
{
    hideMarkerAndFrames();
    m_command6->setEnabled(false);
    // The rates are on show before a refusal is said, so the user sees by
    // how much the logo is too dark while the messages are up.
    const DrawnSample drawn = DrawSample(m_qj, sampleToSave());
    m_text13->setText(QString::fromStdString(drawn.text));
    SaveResult result = saveDrawnSample(m_qj, drawn, m_currentFolder);
    m_command6->setEnabled(true);
    if (result == SaveResult::Saved)
        emit programEnded();
}

} // namespace composer
