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
    SaveResult result = saveLogo(m_qj, sampleToSave(), m_currentFolder);
    m_text13->setText(QString::fromStdString(rateText({m_qj.BlackRate, m_qj.BandRate})));
    m_command6->setEnabled(true);
    if (result == SaveResult::Saved)
        emit programEnded();
}

} // namespace composer
