#pragma once
// The back colours the composer gives its controls to show which item is
// being edited and which control expects the next input. A control keeps the
// colour it was given, so the window and its tests can ask which one it shows.
#include <QColor>

class QWidget;

namespace composer {

enum class BackColour {
    Highlight,        // light yellow: the selected item and the next input
    FontLists,        // light blue: the font and size lists while a text line is selected
    ButtonFace,       // the system's button face
    WindowBackground, // the system's window background
};

QColor colourOf(BackColour colour);

void setBackColour(QWidget* control, BackColour colour);

// The colour last given with setBackColour; ButtonFace for labels and
// buttons never given one, WindowBackground for other controls.
BackColour backColourOf(const QWidget* control);

} // namespace composer
