/*
 * Lays out the serial settings dialog as four radio-button groups plus OK and Cancel, all placed
 * in twips, and mirrors the serial settings form. A click on an option goes to the form through
 * choose(), and redraw copies the form's captions, enabled flags and selections back into the
 * widgets. OK and Cancel each tell the form before the dialog closes.
 */
#include "command_sender/app/serial_settings_window.h"

#include "command_sender/app/window_places.h"

namespace command_sender::app {
namespace {

constexpr int OptionHeight = 300;

// Turns a group kind into its index in m_groups, which is ordered by the enum's values.
std::size_t slot(SerialGroup group) { return static_cast<std::size_t>(group); }

} // namespace

SerialSettingsWindow::SerialSettingsWindow(SysSub& sys, QWidget* parent)
    : QDialog(parent), m_form(sys), m_ok(this), m_cancel(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, 5400, 3900);
    // Duplex, COM port and PLU text get two options each, stacked in the left column; data rate
    // gets five in the right column.
    buildGroup(m_groups[slot(SerialGroup::Duplex)], SerialGroup::Duplex, 2, 120, 120, 2520);
    buildGroup(m_groups[slot(SerialGroup::ComPort)], SerialGroup::ComPort, 2, 120, 1200, 2520);
    buildGroup(m_groups[slot(SerialGroup::PluText)], SerialGroup::PluText, 2, 120, 2280, 2520);
    buildGroup(m_groups[slot(SerialGroup::DataRate)], SerialGroup::DataRate, 5, 2760, 120, 2520);
    placeInTwips(m_ok, 2760, 3240, 1200, 420);
    placeInTwips(m_cancel, 4080, 3240, 1200, 420);
    m_ok.setDefault(true);
    connect(&m_ok, &QPushButton::clicked, this, [this] {
        m_form.ok();
        accept();
    });
    connect(&m_cancel, &QPushButton::clicked, this, [this] {
        m_form.cancel();
        reject();
    });
    centreOnScreen(*this);
    // The window opens whatever the loading gives, with the texts read so far.
    m_form.LoadInitialTexts();
    redraw();
}

void SerialSettingsWindow::buildGroup(Group& group, SerialGroup kind, int count, int left, int top, int width)
{
    group.frame.setParent(this);
    // Frame height is a 360 twip top margin, OptionHeight per option and 120 below: two options
    // give 360 + 600 + 120 = 1080, which is exactly the step between the left column's tops 120,
    // 1200 and 2280.
    placeInTwips(group.frame, left, top, width, 360 + count * OptionHeight + 120);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(&group.frame);
        placeInTwips(*button, 180, 300 + i * OptionHeight, width - 300, OptionHeight);
        // The option's position is its button id, so idClicked reports the same index that
        // option() and the form use.
        group.buttons.addButton(button, i);
        group.options.push_back(button);
    }
    connect(&group.buttons, &QButtonGroup::idClicked, this, [this, kind](int index) { m_form.choose(kind, index); });
}

QRadioButton& SerialSettingsWindow::option(SerialGroup group, int index)
{
    // at() throws for an index past the group's option count instead of reading outside it.
    return *m_groups[slot(group)].options.at(static_cast<std::size_t>(index));
}

void SerialSettingsWindow::redraw()
{
    const auto& state = m_form.state();
    setWindowTitle(qtText(state.caption));
    m_groups[slot(SerialGroup::Duplex)].frame.setTitle(qtText(state.duplexFrame));
    m_groups[slot(SerialGroup::ComPort)].frame.setTitle(qtText(state.comPortFrame));
    m_groups[slot(SerialGroup::DataRate)].frame.setTitle(qtText(state.dataRateFrame));
    m_groups[slot(SerialGroup::PluText)].frame.setTitle(qtText(state.pluTextFrame));
    auto fill = [&](SerialGroup kind, const auto& texts) {
        auto& group = m_groups[slot(kind)];
        for (std::size_t i = 0; i < texts.size(); ++i) {
            group.options[i]->setText(qtText(texts[i].caption));
            group.options[i]->setEnabled(texts[i].enabled);
        }
        // A button is checked only when the form reports a selection inside this group's text
        // range; no selection or an out-of-range index leaves the buttons as they are.
        if (auto index = m_form.selected(kind); index && *index >= 0 && *index < static_cast<int>(texts.size()))
            group.options[static_cast<std::size_t>(*index)]->setChecked(true);
    };
    fill(SerialGroup::Duplex, state.duplex);
    fill(SerialGroup::ComPort, state.comPort);
    fill(SerialGroup::DataRate, state.dataRate);
    fill(SerialGroup::PluText, state.pluText);
    m_ok.setText(qtText(state.okButton));
    m_cancel.setText(qtText(state.cancelButton));
}

} // namespace command_sender::app
