#pragma once
// Placing the program's windows on the screen, in twips as they were
// designed (platform/twips.h turns them into pixels).
class QDialog;
class QWidget;

namespace logo_preparation {

// Screen size in twips.
int screenWidthTwips();
int screenHeightTwips();

// The top edge of a window height twips high: centred when it fits the
// screen, 150 twips from the top otherwise.
int centredTopTwips(int height);

// Moves the window to the middle of the screen (see centredTopTwips; a
// window wider than the screen gets a negative left edge).
void centerForm(QWidget& window);

// Shows a dialog modally and returns when it has closed. Tests replace the
// wait with a hook that answers the dialog while it is shown.
void runModal(QDialog& dialog);

using ModalHook = void (*)(QDialog& dialog);
// Returns the previous hook; nullptr restores the ordinary modal wait.
ModalHook setModalHook(ModalHook hook);

} // namespace logo_preparation
