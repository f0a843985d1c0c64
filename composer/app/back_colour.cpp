/*
 * Maps each back colour to a real colour and applies it to a control's palette. The chosen colour
 * is also stored on the control as a dynamic property, so backColourOf can read back what was set;
 * controls never given one get a default by their kind.
 */
#include "composer/app/back_colour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace composer {
namespace {

// Dynamic property under which setBackColour stores the colour's enum value as an int.
constexpr const char* kProperty = "composerBackColour";

} // namespace

QColor colourOf(BackColour colour)
{
    switch (colour) {
    case BackColour::Highlight: return QColor(0xFF, 0xFF, 0x80);
    case BackColour::FontLists: return QColor(0xC0, 0xC0, 0xFF);
    // These two follow the application palette at the moment of the call, so they track the system
    // theme; the other two colours are fixed.
    case BackColour::ButtonFace: return QApplication::palette().color(QPalette::Button);
    case BackColour::WindowBackground: return QApplication::palette().color(QPalette::Base);
    }
    return {};
}

void setBackColour(QWidget* control, BackColour colour)
{
    QColor value = colourOf(colour);
    QPalette palette = control->palette();
    // Labels paint their window role, entry fields and lists their base,
    // buttons their button role: setting all three serves every kind.
    palette.setColor(QPalette::Window, value);
    palette.setColor(QPalette::Base, value);
    palette.setColor(QPalette::Button, value);
    control->setPalette(palette);
    // A label draws no background unless told to fill it, so without this the new window colour
    // would not show.
    if (qobject_cast<QLabel*>(control))
        control->setAutoFillBackground(true);
    control->setProperty(kProperty, static_cast<int>(colour));
}

BackColour backColourOf(const QWidget* control)
{
    QVariant stored = control->property(kProperty);
    if (stored.isValid())
        return static_cast<BackColour>(stored.toInt());
    bool buttonLike = qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control);
    return buttonLike ? BackColour::ButtonFace : BackColour::WindowBackground;
}

} // namespace composer
